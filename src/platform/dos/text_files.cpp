// Text files the DOS way: lines read without their ends, CR LF written.
#include "platform/dos/dos_error.h"
#include "platform/dos/dos_fs.h"

namespace sk::dos {

// Reads a whole file into lines up front and hands them out one by one, while the writer gathers
// its output in memory and passes it on in a single call at commit. Until then, written text
// exists only in the buffer.
TextReader::TextReader(const DosFs& fs, std::string_view dos_name)
    : fs_(fs), name_(dos_name), lines_(fs.ReadLines(dos_name)) {}

std::string TextReader::ReadLine() {
  if (next_ >= lines_.size()) {
    const std::string folder = fs_.HostFolderOf(name_);
    const size_t count = lines_.size();
    std::string text = name_ + (folder.empty() ? "" : " in " + folder);
    text += count == 0 ? std::string(" is empty")
                       : " has " + std::to_string(count) + (count == 1 ? " line" : " lines");
    text += ": line " + std::to_string(next_ + 1) + " is missing";
    throw DosError(err::kPastEnd, name_ + ": input past end of file").WithCause(text);
  }
  return lines_[next_++];
}

void TextReader::Close() {
  lines_.clear();
  next_ = 0;
}

TextWriter::TextWriter(DosFs& fs, std::string_view dos_name) : fs_(fs), name_(dos_name) {}

void TextWriter::Write(std::string_view text) { data_ += text; }

void TextWriter::WriteLine(std::string_view line) {
  data_ += line;
  data_ += "\r\n";
}

void TextWriter::Commit() {
  fs_.WriteAtomic(name_, data_);
  // Reached only if the write did not throw.
  committed_ = true;
}

void TextWriter::CommitWorkFile() {
  fs_.WriteWorkFile(name_, data_);
  committed_ = true;
}

}  // namespace sk::dos
