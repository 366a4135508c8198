#pragma once
// Font faces that FreeType reads through pread on a descriptor of their own
// rather than through a mapping of the file. A font file cut short while a
// face of it is open (rewritten in place, say) then makes FreeType's reads
// come back short, which it reports as an error; bytes of a mapping that the
// file no longer holds would end the program with SIGBUS instead.

#include <ft2build.h>
#include FT_FREETYPE_H

#include <string>

namespace platform {

// Face `index` of `file` (-1: only to count its faces); null when the file
// cannot be opened or FreeType cannot read it. The descriptor is closed with
// the face, by FT_Done_Face. The caller holds the library's lock.
FT_Face OpenStreamedFace(FT_Library library, const std::string& file, int index);

// Whether a read of the face's file has come back short since it was opened:
// the file changed under it, and glyphs loaded since may be missing.
bool FaceFileCameShort(FT_Face face);

}  // namespace platform
