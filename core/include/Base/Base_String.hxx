// Strings of the kit: Base_String holds UTF-8, Base_UTF16String holds UTF-16.
#ifndef VORNA_BASE_STRING_HXX
#define VORNA_BASE_STRING_HXX

#include <cstddef>
#include <functional>
#include <ostream>
#include <string>

namespace vorna {

// Wraps UTF-8 bytes and UTF-16 code units in two value types that share the same operations:
// append, concatenate, compare and hash. Conversion from UTF-8 to UTF-16 is implicit, while the
// way back must be written out, through the explicit constructor or ToUtf8(). The inline
// constructors store their text without checking its encoding. Comparison and hashing work on the
// stored units, with no normalization or locale.
class Base_UTF16String;

// A UTF-8 string.
class Base_String
{
public:
    Base_String() = default;
    // A null pointer gives an empty string, since std::string must not be built from null; other
    // text is read up to its first zero byte.
    Base_String(const char* text) : myData(text ? text : "") {}
    Base_String(std::string text) : myData(std::move(text)) {}
    explicit Base_String(const Base_UTF16String& text);

    const std::string& Data() const { return myData; }
    const char* c_str() const { return myData.c_str(); }
    // Counts bytes, not characters: U+00E9 is stored as C3 A9 and gives 2.
    std::size_t Length() const { return myData.size(); }
    bool IsEmpty() const { return myData.empty(); }

    Base_String& Append(const Base_String& other)
    {
        myData += other.myData;
        return *this;
    }
    Base_String operator+(const Base_String& other) const { return Base_String(myData + other.myData); }

    bool operator==(const Base_String& other) const { return myData == other.myData; }
    bool operator!=(const Base_String& other) const { return myData != other.myData; }
    bool operator<(const Base_String& other) const { return myData < other.myData; }

private:
    std::string myData;
};

// A UTF-16 string; built from UTF-8 text or UTF-16 code units.
class Base_UTF16String
{
public:
    Base_UTF16String() = default;
    Base_UTF16String(const char* utf8);
    Base_UTF16String(const std::string& utf8);
    Base_UTF16String(const Base_String& utf8) : Base_UTF16String(utf8.Data()) {}
    Base_UTF16String(const char16_t* utf16) : myData(utf16 ? utf16 : u"") {}
    Base_UTF16String(std::u16string utf16) : myData(std::move(utf16)) {}

    const std::u16string& Data() const { return myData; }
    // Counts code units: a character above U+FFFF is a surrogate pair and gives 2.
    std::size_t Length() const { return myData.size(); }
    bool IsEmpty() const { return myData.empty(); }
    // The text as UTF-8; unpaired surrogates become U+FFFD.
    std::string ToUtf8() const;

    Base_UTF16String& Append(const Base_UTF16String& other)
    {
        myData += other.myData;
        return *this;
    }
    Base_UTF16String operator+(const Base_UTF16String& other) const { return Base_UTF16String(myData + other.myData); }

    bool operator==(const Base_UTF16String& other) const { return myData == other.myData; }
    bool operator!=(const Base_UTF16String& other) const { return myData != other.myData; }
    // Code unit order, which can differ from the UTF-8 order: U+10000 starts with D800 and sorts
    // before U+FFFD here, but after it in Base_String.
    bool operator<(const Base_UTF16String& other) const { return myData < other.myData; }

private:
    std::u16string myData;
};

std::ostream& operator<<(std::ostream& stream, const Base_String& text);
std::ostream& operator<<(std::ostream& stream, const Base_UTF16String& text);

// Hash of string contents, for unordered containers keyed by strings.
struct Base_StringHash
{
    // Hashes the same data operator== compares, so equal strings get equal hashes.
    std::size_t operator()(const Base_String& s) const { return std::hash<std::string>()(s.Data()); }
    std::size_t operator()(const Base_UTF16String& s) const { return std::hash<std::u16string>()(s.Data()); }
};

} // namespace vorna

#endif
