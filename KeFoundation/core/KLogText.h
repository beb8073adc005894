// Text from outside the program (a server's reason, a desktop name, a clipboard) as it may stand
// in a log line: cut to a short length, with every control character written out, so that a
// peer can neither fill the log nor forge lines in it or drive the terminal that shows it.
#pragma once

#include <cstddef>
#include <string>

enum : size_t { kLogTextLimit = 200 };

// At most `limit` bytes of the text (never half a UTF-8 character), then "..." and the whole
// length in brackets when it was cut. Control characters become \n, \r, \t, \e or \xHH (the
// C1 controls too, in their UTF-8 form), a backslash becomes \\ and a double quote \".
std::string logSafeBytes(const void* bytes, size_t length, size_t limit = kLogTextLimit);
// The same for a terminated string; null gives "(null)".
std::string logSafeText(const char* text, size_t limit = kLogTextLimit);
// The same for a string's UTF-8 form.
class KString;
std::string logSafeText(KString* text, size_t limit = kLogTextLimit);
