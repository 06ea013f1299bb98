// OpenSSL's names reach the library through the table, its macros too:
// nothing in this test links against OpenSSL.

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "lazy-openssl/openssl-calls.h"

namespace lazy_openssl {
namespace {

TEST(OpensslCalls, DigestAndMacroExpansionsGoThroughTheTable) {
  ASSERT_TRUE(load_openssl().has_value());
  // SHA-256 of "abc", FIPS 180-2 appendix B.1.
  const std::string text = "abc";
  std::array<unsigned char, 32> digest{};
  EVP_MD_CTX* ctx = EVP_MD_CTX_new();
  ASSERT_NE(ctx, nullptr);
  ASSERT_EQ(EVP_DigestInit_ex(ctx, EVP_sha256(), nullptr), 1);
  ASSERT_EQ(EVP_DigestUpdate(ctx, text.data(), text.size()), 1);
  unsigned int size = 0;
  ASSERT_EQ(EVP_DigestFinal_ex(ctx, digest.data(), &size), 1);
  EVP_MD_CTX_free(ctx);
  ASSERT_EQ(size, 32u);
  std::string hex;
  for (unsigned char byte : digest) {
    hex += "0123456789abcdef"[byte >> 4];
    hex += "0123456789abcdef"[byte & 15];
  }
  EXPECT_EQ(hex, "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");

  // BIO_get_mem_data is a macro over BIO_ctrl.
  BIO* bio = BIO_new_mem_buf("pem", 3);
  ASSERT_NE(bio, nullptr);
  char* data = nullptr;
  EXPECT_EQ(BIO_get_mem_data(bio, &data), 3);
  EXPECT_EQ(std::string(data, 3), "pem");
  BIO_free(bio);
}

}  // namespace
}  // namespace lazy_openssl
