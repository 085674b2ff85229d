#include "driver/brisol.h"
#include "host/os.h"

int main(int argc, char** argv) {
  brisol::host::set_program_arguments(argc, argv);
  brisol::BRISOL();
}
