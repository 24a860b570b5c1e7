/*
 * Converts text between UTF-8 and UTF-16 by way of code points, so that either string class can be
 * built from the other. Neither direction fails on malformed input: what cannot be converted
 * becomes U+FFFD. A UTF-16 string is written to a stream as UTF-8.
 */
#include <Base/Base_String.hxx>

namespace vorna {

namespace {

constexpr char32_t THE_REPLACEMENT = 0xFFFD;

// Decodes UTF-8; malformed sequences become U+FFFD, one per offending byte.
std::u16string Utf8ToUtf16(const std::string& in)
{
    std::u16string out;
    // Enough for any input, since no byte gives more than one unit; four bytes give at most two.
    out.reserve(in.size());
    std::size_t i = 0;
    const std::size_t n = in.size();
    while (i < n) {
        const unsigned char c = static_cast<unsigned char>(in[i]);
        char32_t cp = THE_REPLACEMENT;
        std::size_t len = 1;
        if (c < 0x80) {
            cp = c;
        } else if ((c >> 5) == 0x6) {
            len = 2;
        } else if ((c >> 4) == 0xE) {
            len = 3;
        } else if ((c >> 3) == 0x1E) {
            len = 4;
        } else {
            len = 0; // stray continuation or invalid lead byte
        }
        if (len > 1) {
            bool ok = i + len <= n;
            // Keeps the payload bits of the lead byte: five, four or three for lengths 2, 3 and 4.
            // E2 82 AC starts as 2, then becomes 0x82 and 0x20AC.
            char32_t v = c & (0xFF >> (len + 1));
            for (std::size_t k = 1; ok && k < len; ++k) {
                const unsigned char cc = static_cast<unsigned char>(in[i + k]);
                ok = (cc >> 6) == 0x2;
                v = (v << 6) | (cc & 0x3F);
            }
            // The smallest code point that needs each length. It refuses overlong forms such as C0
            // 80, which would decode to 0.
            static const char32_t minimum[5] = {0, 0, 0x80, 0x800, 0x10000};
            if (ok && v >= minimum[len] && v <= 0x10FFFF && !(v >= 0xD800 && v <= 0xDFFF)) {
                cp = v;
            } else {
                // Steps over the lead byte alone, so that a valid character after it is not lost:
                // E2 82 41 gives two replacements and then "A".
                len = 1;
            }
        } else if (len == 0) {
            len = 1;
        }
        i += len;
        // Split into a surrogate pair: U+1F600 leaves 0xF600, hence D83D and DE00.
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
    }
    return out;
}

// Encodes without checking, so callers must pass no surrogate and nothing above U+10FFFF. U+00E9
// becomes C3 A9.
void AppendUtf8(std::string& out, char32_t cp)
{
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

} // namespace

Base_String::Base_String(const Base_UTF16String& text) : myData(text.ToUtf8()) {}

// A null pointer gives an empty string.
Base_UTF16String::Base_UTF16String(const char* utf8) : myData(Utf8ToUtf16(utf8 ? std::string(utf8) : std::string())) {}

Base_UTF16String::Base_UTF16String(const std::string& utf8) : myData(Utf8ToUtf16(utf8)) {}

std::string Base_UTF16String::ToUtf8() const
{
    std::string out;
    out.reserve(myData.size());
    for (std::size_t i = 0; i < myData.size(); ++i) {
        const char16_t u = myData[i];
        // The length is tested before the next unit is read, so a high surrogate at the end counts
        // as unpaired.
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < myData.size() && myData[i + 1] >= 0xDC00 && myData[i + 1] <= 0xDFFF) {
            const char32_t cp = 0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) + (myData[i + 1] - 0xDC00);
            AppendUtf8(out, cp);
            ++i;
        } else if (u >= 0xD800 && u <= 0xDFFF) {
            AppendUtf8(out, THE_REPLACEMENT);
        } else {
            AppendUtf8(out, u);
        }
    }
    return out;
}

std::ostream& operator<<(std::ostream& stream, const Base_String& text)
{
    return stream << text.Data();
}

std::ostream& operator<<(std::ostream& stream, const Base_UTF16String& text)
{
    return stream << text.ToUtf8();
}

} // namespace vorna
