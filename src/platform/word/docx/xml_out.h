// Appending XML to a string: escaped text and attribute values, UTF-16 text as UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace word::docx {

// Appends text as element content; characters XML cannot hold are left out.
void appendText(std::string& out, std::u16string_view text);
void appendText(std::string& out, std::string_view utf8);
// Appends a value for an attribute in double quotes.
void appendAttr(std::string& out, std::u16string_view text);
void appendAttr(std::string& out, std::string_view utf8);
// Appends name="value".
void appendAttr(std::string& out, std::string_view name, std::string_view utf8);
void appendAttr(std::string& out, std::string_view name, long long value);

}  // namespace word::docx
