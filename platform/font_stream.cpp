#include "platform/font_stream.h"

#include <sys/stat.h>

#include <cerrno>
#include <memory>

#include "platform/errors.h"
#include "platform/file.h"

namespace platform {
namespace {

// A stream and the file it reads, freed together when FreeType closes it.
struct FontFileStream {
  FT_StreamRec stream{};
  FileDescriptor file;
  bool came_short = false;
};

FontFileStream& Owner(FT_Stream stream) {
  return *static_cast<FontFileStream*>(stream->descriptor.pointer);
}

// The stream's size stays what the file held at opening: a file cut short
// since then gives fewer bytes than asked for, which FreeType takes as an
// error. A count of 0 is a seek, which FreeType takes as done when 0 comes
// back.
unsigned long ReadFontBytes(FT_Stream stream, unsigned long offset, unsigned char* buffer,
                            unsigned long count) noexcept {
  if (count == 0) return offset <= stream->size ? 0 : 1;
  FontFileStream& owner = Owner(stream);
  std::size_t got = 0;
  try {
    got = ReadAt(owner.file, offset, buffer, count);
  } catch (const InOutError&) {
  }
  if (got < count) owner.came_short = true;
  return got;
}

// FreeType calls this when the face is done, and when its opening failed.
void CloseFontFile(FT_Stream stream) noexcept {
  delete &Owner(stream);
}

// The file opened for reading, with the stream's size set; a folder, a pipe
// or a device is no font file.
std::unique_ptr<FontFileStream> OpenFontFile(const std::string& path) {
  auto owner = std::make_unique<FontFileStream>();
  owner->file = OpenWithoutWaiting(path);
  struct stat info {};
  if (fstat(owner->file.get(), &info) != 0) throw InOutError::FromErrno(errno);
  if (!S_ISREG(info.st_mode)) throw InOutError::FromErrno(EACCES);
  FT_StreamRec& stream = owner->stream;
  stream.size = static_cast<unsigned long>(info.st_size);
  stream.descriptor.pointer = owner.get();
  stream.read = ReadFontBytes;
  stream.close = CloseFontFile;
  return owner;
}

}  // namespace

FT_Face OpenStreamedFace(FT_Library library, const std::string& file, int index) {
  std::unique_ptr<FontFileStream> owner;
  try {
    owner = OpenFontFile(file);
  } catch (const InOutError&) {
    return nullptr;
  }
  FT_Open_Args args{};
  args.flags = FT_OPEN_STREAM;
  // FreeType closes the stream from here on, also when the opening fails.
  args.stream = &owner.release()->stream;
  FT_Face face = nullptr;
  if (FT_Open_Face(library, &args, index, &face) != 0) return nullptr;
  return face;
}

bool FaceFileCameShort(FT_Face face) {
  return face != nullptr && face->stream != nullptr && face->stream->read == ReadFontBytes &&
         Owner(face->stream).came_short;
}

}  // namespace platform
