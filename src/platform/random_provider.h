#pragma once

#include <windows.h>

#include <wincrypt.h>

/// The hardened build seeds its stack protector in every library from the system's random-number
/// provider, which each seed loads and unloads again. Holding the provider open keeps it loaded
/// between them; every library still draws its own seed. Nothing is held in the other builds.
class RandomProviderHold {
 public:
  RandomProviderHold() {
#ifdef __SSP_STRONG__
    if (!CryptAcquireContextA(&provider_, nullptr, nullptr, PROV_RSA_FULL,
                              CRYPT_VERIFYCONTEXT | CRYPT_SILENT))
      provider_ = 0;
#endif
  }
  RandomProviderHold(const RandomProviderHold&) = delete;
  RandomProviderHold& operator=(const RandomProviderHold&) = delete;
  ~RandomProviderHold() {
    if (provider_) CryptReleaseContext(provider_, 0);
  }

 private:
  HCRYPTPROV provider_ = 0;
};
