// X.509 building with OpenSSL 3. Every OpenSSL object lives in a unique_ptr
// with its free function, so an early error return leaks nothing.

#include "mux-server-sessions/pki/certificates.h"

#include <arpa/inet.h>

#include <array>
#include <cstring>
// Last: OpenSSL's names are calls through its lazily opened table from here.
#include "lazy-openssl/openssl-calls.h"

namespace mux_server_sessions {

namespace {

template <class T, auto Free>
struct Deleter {
  void operator()(T* p) const { Free(p); }
};
template <class T, auto Free>
using Owned = std::unique_ptr<T, Deleter<T, Free>>;

using X509Ptr = Owned<X509, [](X509* p) { X509_free(p); }>;
using BioPtr = Owned<BIO, [](BIO* p) { BIO_free_all(p); }>;
using BignumPtr = Owned<BIGNUM, [](BIGNUM* p) { BN_free(p); }>;
using IntegerPtr = Owned<ASN1_INTEGER, [](ASN1_INTEGER* p) { ASN1_INTEGER_free(p); }>;
using TimePtr = Owned<ASN1_TIME, [](ASN1_TIME* p) { ASN1_TIME_free(p); }>;
using OctetsPtr = Owned<ASN1_OCTET_STRING, [](ASN1_OCTET_STRING* p) { ASN1_OCTET_STRING_free(p); }>;
using ConstraintsPtr =
    Owned<BASIC_CONSTRAINTS, [](BASIC_CONSTRAINTS* p) { BASIC_CONSTRAINTS_free(p); }>;

using NamesPtr = Owned<GENERAL_NAMES, [](GENERAL_NAMES* names) { GENERAL_NAMES_free(names); }>;

EVP_PKEY* pkey(const KeyPair& key) { return static_cast<EVP_PKEY*>(key.native()); }

errors::Error openssl_error(std::string_view what) {
  const unsigned long code = ERR_get_error();
  ERR_clear_error();
  if (code == 0) return errors::Error(std::string(what));
  char text[256];
  ERR_error_string_n(code, text, sizeof text);
  return errors::Error(fmt::format("{}: {}", what, text));
}

errors::Result<std::string> bio_text(BIO* bio) {
  char* data = nullptr;
  const long size = BIO_get_mem_data(bio, &data);
  if (size < 0) return std::unexpected(openssl_error("reading the PEM text"));
  return std::string(data, static_cast<std::size_t>(size));
}

errors::Result<NamesPtr> general_names(const std::vector<std::string>& names) {
  NamesPtr list(sk_GENERAL_NAME_new_null());
  if (!list) return std::unexpected(openssl_error("allocating the alternative names"));
  for (const std::string& name : names) {
    GENERAL_NAME* entry = GENERAL_NAME_new();
    if (!entry) return std::unexpected(openssl_error("allocating an alternative name"));
    std::array<unsigned char, 16> address{};
    int length = 0;
    if (::inet_pton(AF_INET, name.c_str(), address.data()) == 1) {
      length = 4;
    } else if (::inet_pton(AF_INET6, name.c_str(), address.data()) == 1) {
      length = 16;
    }
    if (length != 0) {
      ASN1_OCTET_STRING* ip = ASN1_OCTET_STRING_new();
      ASN1_OCTET_STRING_set(ip, address.data(), length);
      GENERAL_NAME_set0_value(entry, GEN_IPADD, ip);
    } else {
      for (unsigned char c : name) {
        if (c >= 0x80) {
          GENERAL_NAME_free(entry);
          return errors::failf("the name {:?} cannot be a DNS name: it is not ASCII", name);
        }
      }
      ASN1_IA5STRING* dns = ASN1_IA5STRING_new();
      ASN1_STRING_set(dns, name.data(), static_cast<int>(name.size()));
      GENERAL_NAME_set0_value(entry, GEN_DNS, dns);
    }
    sk_GENERAL_NAME_push(list.get(), entry);
  }
  return list;
}

// The first 20 bytes of the SHA-256 of the certificate's public key point.
std::array<unsigned char, 20> key_digest(X509* cert) {
  const ASN1_BIT_STRING* point = X509_get0_pubkey_bitstr(cert);
  std::array<unsigned char, SHA256_DIGEST_LENGTH> digest{};
  SHA256(point->data, static_cast<std::size_t>(point->length), digest.data());
  std::array<unsigned char, 20> first{};
  std::memcpy(first.data(), digest.data(), first.size());
  return first;
}

errors::Result<void> set_serial(X509* cert, std::array<unsigned char, 20> bytes) {
  BignumPtr number(BN_bin2bn(bytes.data(), static_cast<int>(bytes.size()), nullptr));
  if (!number) return std::unexpected(openssl_error("making the serial number"));
  IntegerPtr serial(BN_to_ASN1_INTEGER(number.get(), nullptr));
  if (!serial || X509_set_serialNumber(cert, serial.get()) != 1) {
    return std::unexpected(openssl_error("setting the serial number"));
  }
  return {};
}

// Version 3, validity, subject, issuer, key and alternative names.
errors::Result<X509Ptr> certificate_base(const KeyPair& key, const std::string& common_name,
                                         const std::string& issuer_common_name,
                                         const std::vector<std::string>& alt_names) {
  X509Ptr cert(X509_new());
  if (!cert || X509_set_version(cert.get(), X509_VERSION_3) != 1) {
    return std::unexpected(openssl_error("making a certificate"));
  }
  TimePtr from(ASN1_TIME_new());
  TimePtr until(ASN1_TIME_new());
  if (!from || !until || ASN1_TIME_set_string_X509(from.get(), "19750101000000Z") != 1 ||
      ASN1_TIME_set_string_X509(until.get(), "40960101000000Z") != 1 ||
      X509_set1_notBefore(cert.get(), from.get()) != 1 ||
      X509_set1_notAfter(cert.get(), until.get()) != 1) {
    return std::unexpected(openssl_error("setting the validity"));
  }
  auto name_of = [](const std::string& cn) {
    X509_NAME* name = X509_NAME_new();
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_UTF8,
                               reinterpret_cast<const unsigned char*>(cn.data()),
                               static_cast<int>(cn.size()), -1, 0);
    return name;
  };
  X509_NAME* subject = name_of(common_name);
  X509_NAME* issuer = name_of(issuer_common_name);
  const bool named = X509_set_subject_name(cert.get(), subject) == 1 &&
                     X509_set_issuer_name(cert.get(), issuer) == 1;
  X509_NAME_free(subject);
  X509_NAME_free(issuer);
  if (!named) return std::unexpected(openssl_error("setting the names"));
  if (X509_set_pubkey(cert.get(), pkey(key)) != 1) {
    return std::unexpected(openssl_error("setting the public key"));
  }
  auto names = general_names(alt_names);
  if (!names) return std::unexpected(std::move(names.error()));
  if (X509_add1_ext_i2d(cert.get(), NID_subject_alt_name, names->get(), 0, X509V3_ADD_DEFAULT) !=
      1) {
    return std::unexpected(openssl_error("adding the alternative names"));
  }
  return cert;
}

errors::Result<std::string> sign_to_pem(X509* cert, const KeyPair& signer) {
  if (X509_sign(cert, pkey(signer), EVP_sha256()) == 0) {
    return std::unexpected(openssl_error("signing the certificate"));
  }
  BioPtr bio(BIO_new(BIO_s_mem()));
  if (!bio || PEM_write_bio_X509(bio.get(), cert) != 1) {
    return std::unexpected(openssl_error("encoding the certificate"));
  }
  return bio_text(bio.get());
}

}  // namespace

errors::Result<KeyPair> KeyPair::generate() {
  if (auto loaded = lazy_openssl::load_openssl(); !loaded) return std::unexpected(loaded.error());
  EVP_PKEY* key = EVP_EC_gen("P-256");
  if (!key) return std::unexpected(openssl_error("generating a P-256 key"));
  return KeyPair(key);
}

KeyPair::KeyPair(KeyPair&& other) noexcept : key_(std::exchange(other.key_, nullptr)) {}
KeyPair& KeyPair::operator=(KeyPair&& other) noexcept {
  if (this != &other) {
    if (key_) EVP_PKEY_free(static_cast<EVP_PKEY*>(key_));
    key_ = std::exchange(other.key_, nullptr);
  }
  return *this;
}
KeyPair::~KeyPair() {
  if (key_) EVP_PKEY_free(static_cast<EVP_PKEY*>(key_));
}

errors::Result<std::string> KeyPair::private_key_pem() const {
  BioPtr bio(BIO_new(BIO_s_mem()));
  if (!bio || PEM_write_bio_PrivateKey(bio.get(), pkey(*this), nullptr, nullptr, 0, nullptr,
                                       nullptr) != 1) {
    return std::unexpected(openssl_error("encoding the private key"));
  }
  return bio_text(bio.get());
}

errors::Result<std::string> ca_certificate_pem(const KeyPair& ca_key,
                                               const std::vector<std::string>& alt_names) {
  const std::string cn(kCaCommonName);
  auto cert = certificate_base(ca_key, cn, cn, alt_names);
  if (!cert) return std::unexpected(std::move(cert.error()));
  IntegerPtr zero(ASN1_INTEGER_new());
  if (!zero || ASN1_INTEGER_set(zero.get(), 0) != 1 ||
      X509_set_serialNumber(cert->get(), zero.get()) != 1) {
    return std::unexpected(openssl_error("setting the serial number"));
  }
  const auto digest = key_digest(cert->get());
  OctetsPtr identifier(ASN1_OCTET_STRING_new());
  if (!identifier ||
      ASN1_OCTET_STRING_set(identifier.get(), digest.data(), static_cast<int>(digest.size())) != 1 ||
      X509_add1_ext_i2d(cert->get(), NID_subject_key_identifier, identifier.get(), 0,
                        X509V3_ADD_DEFAULT) != 1) {
    return std::unexpected(openssl_error("adding the subject key identifier"));
  }
  ConstraintsPtr constraints(BASIC_CONSTRAINTS_new());
  if (!constraints) return std::unexpected(openssl_error("making the basic constraints"));
  constraints->ca = 0xff;
  constraints->pathlen = ASN1_INTEGER_new();
  ASN1_INTEGER_set(constraints->pathlen, 1);
  if (X509_add1_ext_i2d(cert->get(), NID_basic_constraints, constraints.get(), 1,
                        X509V3_ADD_DEFAULT) != 1) {
    return std::unexpected(openssl_error("adding the basic constraints"));
  }
  return sign_to_pem(cert->get(), ca_key);
}

errors::Result<std::string> leaf_certificate_pem(const KeyPair& key, const std::string& common_name,
                                                 const std::vector<std::string>& alt_names,
                                                 const KeyPair& ca_key) {
  auto cert = certificate_base(key, common_name, std::string(kCaCommonName), alt_names);
  if (!cert) return std::unexpected(std::move(cert.error()));
  auto digest = key_digest(cert->get());
  digest[0] &= 0x7f;
  if (auto serial = set_serial(cert->get(), digest); !serial) {
    return std::unexpected(std::move(serial.error()));
  }
  return sign_to_pem(cert->get(), ca_key);
}

}  // namespace mux_server_sessions
