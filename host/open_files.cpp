#include "host/open_files.h"

#include <cstring>
#include <new>

namespace brisol::host {

Handle OpenFiles::add(OpenFile entry) {
  std::size_t index = 0;
  while (index < capacity_ && slots_[index].file != nullptr) ++index;
  if (index == capacity_ && !grow()) return kNoHandle;
  slots_[index] = entry;
  slots_[index].open = true;
  return kFirstFileHandle + static_cast<Handle>(index);
}

OpenFile* OpenFiles::closed_created(const char* path, Handle& handle) {
  for (std::size_t index = 0; index < capacity_; ++index) {
    OpenFile& entry = slots_[index];
    if (entry.open || entry.created_path == nullptr) continue;
    if (std::strcmp(entry.created_path, path) != 0) continue;
    handle = kFirstFileHandle + static_cast<Handle>(index);
    return &entry;
  }
  return nullptr;
}

void OpenFiles::remove(Handle handle) {
  if (OpenFile* entry = find(handle)) *entry = OpenFile{};
}

bool OpenFiles::grow() {
  // 8 slots first, then twice as many: a run has three files open.
  const std::size_t capacity = capacity_ == 0 ? 8 : capacity_ * 2;
  void* memory = os().allocate(capacity * sizeof(OpenFile));
  if (memory == nullptr) return false;
  auto* slots = static_cast<OpenFile*>(memory);
  for (std::size_t i = 0; i < capacity; ++i) {
    new (&slots[i]) OpenFile(i < capacity_ ? slots_[i] : OpenFile{});
  }
  if (slots_ != nullptr) os().release(slots_);
  slots_ = slots;
  capacity_ = capacity;
  return true;
}

}  // namespace brisol::host
