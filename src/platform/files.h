#pragma once
// Reading data files and writing output files safely.
//
// Data folders may be hostile (a FIFO that never ends, a link to /dev/zero, a file of gigabytes),
// and output folders may be shared (a planted link named like our output): reads take regular files
// of bounded size only, and writes go to a new file beside the name that is renamed into place, so
// a link at the name is replaced, never followed.
#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

// Reads the whole of `path` into `out` when it is a regular file (a link to one is followed) of at
// most `maxBytes`. Otherwise false with the reason in `why` ("not a regular file", "12 MB, more
// than the 8 MB a ... may hold"...), without opening anything that could block.
bool ReadRegularFile(const std::string& path, size_t maxBytes, std::string& out, std::string& why);

// Writes `data` as the new content of `path`: into a fresh file in the same folder, checked
// written and closed, then renamed over `path`. A link at `path` is replaced, not followed; a
// `path` naming anything but a regular file, a link or nothing (a folder, a device such as
// /dev/full) is refused. False with the reason in `why`; nothing is left behind on failure.
bool WriteFileReplacing(const std::string& path, std::string_view data, std::string& why);

// True when a new file can be made in `dir` (made and removed again under a fresh name, so no
// existing file is ever opened); else false with the reason in `why`.
bool CanWriteInDir(const std::string& dir, std::string& why);

}  // namespace engine
