#pragma once
// SHA-256 of a byte string, as lower-case hexadecimal: the hashes a check report gives for a
// file's bytes before and after a run, and the journal keeps of them.
#include <string>
#include <string_view>

namespace dv::admin {

std::string sha256_hex(std::string_view bytes);

// The same over bytes that come in pieces (a journal's copy read as it streams by).
class Sha256 {
 public:
  Sha256();
  void update(std::string_view bytes);
  std::string hex();

 private:
  alignas(8) unsigned char ctx_[128];
};

}  // namespace dv::admin
