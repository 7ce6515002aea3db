#pragma once
// A flag word's bits set or cleared by a condition.
#include <type_traits>

// Sets those bits of *flags when on, clears them when not.
template <typename Flags>
constexpr void SPW_SetBits(Flags* flags, std::type_identity_t<Flags> bits, bool on) {
  *flags = on ? static_cast<Flags>(*flags | bits) : static_cast<Flags>(*flags & ~bits);
}
