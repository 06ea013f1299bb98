#pragma once

// OpenSSL (libssl and libcrypto), opened the first time TLS, a certificate
// or a digest is needed (lazy-library/): most runs of the programs never
// use it, and loading and relocating it is a large part of a short run.
// A feature calls `load_openssl` where it starts and reports its failure;
// the calls themselves go through `openssl()`, spelled as OpenSSL's own
// names in the files that include lazy-openssl/openssl-calls.h.
//
//   if (auto loaded = lazy_openssl::load_openssl(); !loaded) {
//     return std::unexpected(loaded.error());
//   }

#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/sha.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include "errors/error.h"
#include "lazy-library/lazy-library.h"

namespace lazy_openssl {

// The functions of both libraries that the programs call, after OpenSSL's
// own macros are expanded.
#define OPENSSL_FUNCTIONS(X) \
  X(ASN1_IA5STRING_new) X(ASN1_INTEGER_free) X(ASN1_INTEGER_new) X(ASN1_INTEGER_set) \
  X(ASN1_OCTET_STRING_free) X(ASN1_OCTET_STRING_new) X(ASN1_OCTET_STRING_set) X(ASN1_STRING_set) \
  X(ASN1_STRING_to_UTF8) X(ASN1_TIME_free) X(ASN1_TIME_new) X(ASN1_TIME_set_string_X509) \
  X(BASIC_CONSTRAINTS_free) X(BASIC_CONSTRAINTS_new) X(BIO_ctrl) X(BIO_free) X(BIO_free_all) \
  X(BIO_new) X(BIO_new_mem_buf) X(BIO_new_socket) X(BIO_s_mem) X(BN_bin2bn) X(BN_free) \
  X(BN_to_ASN1_INTEGER) X(CRYPTO_free) X(ERR_clear_error) X(ERR_error_string_n) X(ERR_get_error) \
  X(ERR_peek_error) X(EVP_DigestFinal_ex) X(EVP_DigestInit_ex) X(EVP_DigestUpdate) \
  X(EVP_MD_CTX_free) X(EVP_MD_CTX_new) X(EVP_PKEY_Q_keygen) X(EVP_PKEY_free) X(EVP_sha256) \
  X(GENERAL_NAMES_free) X(GENERAL_NAME_free) X(GENERAL_NAME_new) X(GENERAL_NAME_set0_value) \
  X(OPENSSL_init_crypto) X(OPENSSL_init_ssl) X(OPENSSL_sk_new_null) X(OPENSSL_sk_push) X(OpenSSL_version_num) \
  X(PEM_read_bio_X509) X(PEM_write_bio_PrivateKey) X(PEM_write_bio_X509) X(SHA256) \
  X(SSL_CTX_ctrl) X(SSL_CTX_free) X(SSL_CTX_get_cert_store) X(SSL_CTX_new) \
  X(SSL_CTX_set_cipher_list) X(SSL_CTX_set_default_verify_paths) X(SSL_CTX_set_options) \
  X(SSL_CTX_set_verify) X(SSL_CTX_use_PrivateKey_file) X(SSL_CTX_use_certificate_chain_file) \
  X(SSL_CTX_use_certificate_file) X(SSL_accept) X(SSL_connect) X(SSL_ctrl) X(SSL_free) \
  X(SSL_get1_peer_certificate) X(SSL_get_error) X(SSL_get_verify_result) X(SSL_has_pending) \
  X(SSL_new) X(SSL_peek) X(SSL_pending) X(SSL_read) X(SSL_read_ex) X(SSL_set1_host) \
  X(SSL_set_bio) X(SSL_set_fd) X(SSL_write) X(SSL_write_ex) X(TLS_client_method) X(TLS_method) \
  X(X509_NAME_ENTRY_get_data) X(X509_NAME_add_entry_by_txt) X(X509_NAME_free) \
  X(X509_NAME_get_entry) X(X509_NAME_get_index_by_NID) X(X509_NAME_new) X(X509_STORE_add_cert) \
  X(X509_add1_ext_i2d) X(X509_free) X(X509_get0_pubkey_bitstr) X(X509_get_subject_name) \
  X(X509_new) X(X509_set1_notAfter) X(X509_set1_notBefore) X(X509_set_issuer_name) \
  X(X509_set_pubkey) X(X509_set_serialNumber) X(X509_set_subject_name) X(X509_set_version) \
  X(X509_sign) X(X509_verify_cert_error_string)
// Bound through libssl, whose lookups reach libcrypto under it.
LAZY_LIBRARY_TABLE(OpensslFunctions, OPENSSL_FUNCTIONS);

// "cannot load libssl.so.3, needed for TLS, certificates and digests: ...".
errors::Result<void> load_openssl();

// The functions; a caller that did not load them first ends the program
// with the loading error, as a missing linked library would at start.
const OpensslFunctions& openssl();

}  // namespace lazy_openssl
