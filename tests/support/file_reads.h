// A Dos that counts the bytes read from one file, passing every call on (as FaultDos does):
// for tests of how much of a file a reader takes in, whatever else is read beside it.
#pragma once

#include <set>
#include <string>

#include "support/fault_dos.h"

namespace vx {

class FileReadCounter : public FaultDos {
 public:
  FileReadCounter(Dos& inner, std::string name) : FaultDos(inner), name_(std::move(name)) {}
  uint64_t BytesRead() const { return bytes_; }

  DosResult<DosHandle> Open(const std::string& name, OpenMode mode) override {
    const auto opened = FaultDos::Open(name, mode);
    if (opened.ok() && name == name_) handles_.insert(opened.value);
    return opened;
  }
  DosResult<size_t> Read(DosHandle handle, void* buffer, size_t count) override {
    const auto got = FaultDos::Read(handle, buffer, count);
    if (got.ok() && handles_.count(handle)) bytes_ += got.value;
    return got;
  }
  uint16_t Close(DosHandle handle) override {
    handles_.erase(handle);
    return FaultDos::Close(handle);
  }

 private:
  std::string name_;
  std::set<DosHandle> handles_;
  uint64_t bytes_ = 0;
};

}  // namespace vx
