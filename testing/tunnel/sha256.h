#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace tunnel_testing {

// Running SHA-256 of a byte stream.
class Sha256
{
public:
    Sha256();
    ~Sha256();
    Sha256(const Sha256 &) = delete;
    Sha256 &operator=(const Sha256 &) = delete;

    void add(const uint8_t *data, size_t length);
    // Hex digest of everything added so far.
    std::string hex() const;

private:
    struct State;
    std::unique_ptr<State> m_state;
};

} // namespace tunnel_testing
