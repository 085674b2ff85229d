#include "driver/brisol.h"
#include "host/posix_host.h"

int main(int argc, char** argv) {
  brisol::host::posix_host().set_arguments(argc, argv);
  brisol::BRISOL();
}
