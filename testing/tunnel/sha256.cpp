/*
 * Wraps an OpenSSL digest context that the constructor starts and add() feeds. hex() finishes a
 * copy, so the running digest can take more bytes afterwards.
 */
#include "testing/tunnel/sha256.h"

#include <openssl/evp.h>

namespace tunnel_testing {

struct Sha256::State
{
    EVP_MD_CTX *context = EVP_MD_CTX_new();
    ~State() { EVP_MD_CTX_free(context); }
};

Sha256::Sha256()
    : m_state(std::make_unique<State>())
{
    EVP_DigestInit_ex(m_state->context, EVP_sha256(), nullptr);
}

// Defined here because unique_ptr needs the complete State to delete it.
Sha256::~Sha256() = default;

void Sha256::add(const uint8_t *data, size_t length)
{
    EVP_DigestUpdate(m_state->context, data, length);
}

std::string Sha256::hex() const
{
    EVP_MD_CTX *copy = EVP_MD_CTX_new();
    EVP_MD_CTX_copy_ex(copy, m_state->context);
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_DigestFinal_ex(copy, digest, &length);
    EVP_MD_CTX_free(copy);
    static const char *const kHex = "0123456789abcdef";
    std::string text;
    // High half first: byte 0xAB becomes "ab".
    for (unsigned int i = 0; i < length; ++i) {
        text.push_back(kHex[digest[i] >> 4]);
        text.push_back(kHex[digest[i] & 15]);
    }
    return text;
}

} // namespace tunnel_testing
