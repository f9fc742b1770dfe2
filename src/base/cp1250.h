#pragma once
#include <string>
#include <string_view>

namespace mirvo {

// Windows-1250, the code page of the disk's texts. Undefined bytes map to 0.
char32_t cp1250tounicode(unsigned char c);

// Converts UTF-8 to Windows-1250. Returns false at the first character the
// code page cannot hold (or at malformed UTF-8) and gives its byte offset.
bool utf8tocp1250(std::string_view utf8, std::string& out, size_t* badoffset = nullptr);

} // namespace mirvo
