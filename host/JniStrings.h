// Text across JNI. The JVM takes and gives strings in modified UTF-8: U+0000 as the two bytes
// C0 80, characters beyond U+FFFF as two three-byte surrogates. Handing it anything else
// (a stray byte, a four-byte sequence) can abort it, so our byte strings are re-encoded first.
#pragma once

#include <cstddef>
#include <string>

namespace jnistr {

/// Our bytes (UTF-8 as far as they are valid) as modified UTF-8. Each ill-formed part becomes
/// U+FFFD, one per maximal ill-formed subsequence; an embedded zero byte becomes C0 80. The
/// result never contains a zero byte, so it can be handed over as a C string.
std::string toModifiedUtf8(const std::string& bytes);

/// A string from the JVM (modified UTF-8 of `size` bytes) as standard UTF-8: surrogate pairs
/// join into one four-byte character, C0 80 becomes a zero byte, a lone surrogate or a broken
/// sequence becomes U+FFFD. Four-byte sequences, which some VMs hand out, are accepted as well.
std::string fromModifiedUtf8(const char* text, size_t size);

/// UTF-16 code units as standard UTF-8, on the same terms.
std::string fromUtf16(const char16_t* units, size_t count);

}  // namespace jnistr
