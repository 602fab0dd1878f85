// A library to preload into a program under test (LD_PRELOAD) that counts the keys it
// derives from owner passwords: each call of OpenSSL's PBKDF2 with more than 1000
// iterations (a password's derivation; the engine's own derivation of a page MAC key
// from a key takes 2) appends a line "<pid>" to the file named by the environment
// variable QX_KEY_DERIVATIONS_FILE, at once, so that a process that ends without its exit
// handlers is counted too. The line count is the number of derivations of every process
// that inherited the preload.
#include <dlfcn.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>

extern "C" int PKCS5_PBKDF2_HMAC(const char* pass, int passlen, const unsigned char* salt, int saltlen, int iter,
                                 const void* digest, int keylen, unsigned char* out) {
  using Real = int (*)(const char*, int, const unsigned char*, int, int, const void*, int, unsigned char*);
  static const Real real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "PKCS5_PBKDF2_HMAC"));
  if (iter > 1000) {
    if (const char* file = ::getenv("QX_KEY_DERIVATIONS_FILE")) {
      const int fd = ::open(file, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
      if (fd >= 0) {
        const std::string line = std::to_string(::getpid()) + "\n";
        if (::write(fd, line.data(), line.size()) < 0) {
          // Nothing to do: the count comes out short and the test says so.
        }
        ::close(fd);
      }
    }
  }
  return real ? real(pass, passlen, salt, saltlen, iter, digest, keylen, out) : 0;
}
