#pragma once
// DOS names on the host file system: drives, each drive's current directory,
// case-insensitive resolution, devices, and the file operations the manager uses.
// Every failure is a DosError with the number of the table in the platform design.
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/dos_error.h"

namespace sk::dos {

// Drive letter (upper case) -> host folder. C: is "/" unless mapped otherwise.
using DriveMap = std::map<char, std::string>;

// C: = "/", Z: = zdrive, then the entries of SELKORAN_DRIVES ("A=/media/floppy;D=/srv"),
// which may also remap C: or Z:. `selkoran_drives` may be null.
DriveMap MakeDriveMap(const std::string& zdrive, const char* selkoran_drives);

enum class Device { kNone, kNul, kPrinter };

// What a DOS name turns into on the host.
struct Resolved {
  std::string host;  // host path; for a name that matches nothing, the path it would be created as
  bool exists = false;
  bool is_dir = false;
  Device device = Device::kNone;
};

class DosFs {
 public:
  // `host_path` is the host PATH variable used to build the DOS PATH.
  DosFs(DriveMap drives, std::string host_path);

  // --- drives and directories ---
  char CurrentDrive() const;          // 'C'
  void SetCurrentDrive(char letter);  // 71 when not mapped or missing
  // "\" for the root, else "\GAMES\TILES" (no trailing "\"); 71 for a bad drive.
  std::string CurrentDirectory(char drive) const;
  // CD semantics: "\GAMES", "GAMES", "..", "A:\X" (sets A:'s directory, not the current drive).
  void ChangeDirectory(std::string_view dos_path);
  // Host folder of the current drive's current directory (where programs run).
  std::string HostCurrentDir() const;
  bool DriveMapped(char letter) const;
  // The process's working folder when it lies outside C:'s folder (a C: remapped by
  // SELKORAN_DRIVES), where C: would stand at its root instead; empty when it is on C:.
  std::string WorkingFolderOffC() const;

  // --- names ---
  // Resolves a DOS file name (drive, "\" or "/", ".", "..", case-insensitive match,
  // an exact match winning). Throws 71 for a bad drive, 76 when a folder on the way
  // is missing or not a folder, 64 for a bad name. The last component need not exist.
  Resolved Resolve(std::string_view dos_name) const;
  Device DeviceOf(std::string_view dos_name) const;  // NUL, PRN, LPT1 with or without ":"
  // "/usr/bin" -> "C:\usr\bin" using the longest drive root that holds it.
  std::string HostToDos(std::string_view host_path) const;

  // --- files ---
  void ProbeRead(std::string_view dos_name) const;  // open for reading, close: throws as open would
  bool Exists(std::string_view dos_name) const noexcept;  // a file (not a folder) of that name
  std::string ReadAll(std::string_view dos_name) const;   // bytes
  // Lines without their ends (CR LF or LF; a final Ctrl-Z dropped).
  std::vector<std::string> ReadLines(std::string_view dos_name) const;
  // Replaces the file atomically: a temporary file beside it, then rename.
  void WriteAtomic(std::string_view dos_name, std::string_view bytes);
  // The same for a work file that is read back and deleted at once: still never
  // half-written, but not flushed to disk; a link of its name is replaced, not
  // followed.
  void WriteWorkFile(std::string_view dos_name, std::string_view bytes);
  void Append(std::string_view dos_name, std::string_view bytes);  // creates when missing
  void Delete(std::string_view dos_name);                          // 53 when missing
  void Copy(std::string_view from, std::string_view to);           // replaces `to` atomically
  // Renames (or moves on the same drive) a file: 53 when `from` is missing, 58 when
  // another file already has the new name; a change of case alone is allowed.
  void Rename(std::string_view from, std::string_view to);
  // Puts the file `from` in the place of the file `to` in one rename, both in one
  // folder: `from` takes the mode, group (and owner, where that may be given) of
  // `to` and is flushed to disk first. Refused with 70 while another program
  // holds a lock on `to`, or when `to` has more than one name (hard links, which
  // the rename would split); `from` is then left as it is.
  void ReplaceWith(std::string_view from, std::string_view to);
  // Flushes a file and the folder that holds it to disk, so that it outlasts a
  // power cut (the only copy of something, before its other copy goes).
  void Flush(std::string_view dos_name);
  // Host names of the files (not folders) matching a DOS pattern such as "C:\TILES\*.TIL".
  // A folder that cannot be read to its end, or an entry whose kind cannot be
  // told, throws the host's failure (57 for an I/O error): never a shorter list.
  std::vector<std::string> List(std::string_view dos_pattern) const;

  // --- environment ---
  // Z:\ first, then each host PATH folder as a C: path (folders holding a blank or
  // ";" left out); a host PATH that already holds ";" is taken as it is.
  std::string DosPathVariable() const;
  // The drive map in the SELKORAN_DRIVES form ("C=/;Z=/opt/z"), so that a program
  // started from here sees the same drives (roots holding ";" left out).
  std::string DriveSetting() const;

  // The host folder a DOS name lies in, or empty when it cannot be resolved.
  std::string HostFolderOf(std::string_view dos_name) const noexcept;

 private:
  // The failure `e` of an operation on `dos_name`, told for the user as one that
  // "could not be `done`", naming the file, its host folder and the host's reason.
  DosError Told(const DosError& e, std::string_view dos_name, std::string_view done) const;
  std::string DriveRoot(char letter) const;                   // 71 when unmapped or missing
  std::vector<std::string> CwdComponents(char letter) const;  // host names under the root

  DriveMap drives_;
  std::string host_path_;
  char current_drive_ = 'C';
  std::map<char, std::string> cwd_;  // DOS current directory per drive other than C:
};

// Reading a text file line by line, closed on destruction (so a failed step never
// leaves it open). Reading past the last line raises 62, told with the line that
// was missing.
class TextReader {
 public:
  TextReader(const DosFs& fs, std::string_view dos_name);
  std::string ReadLine();
  void Close();

 private:
  const DosFs& fs_;
  std::string name_;
  std::vector<std::string> lines_;
  size_t next_ = 0;
};

// Writing a text file: CR LF line ends; the content replaces the target atomically
// on Commit(). Destroyed without Commit(), nothing is changed.
class TextWriter {
 public:
  TextWriter(DosFs& fs, std::string_view dos_name);
  void Write(std::string_view text);
  void WriteLine(std::string_view line);
  void Commit();
  void CommitWorkFile();  // as Commit, through DosFs::WriteWorkFile

 private:
  DosFs& fs_;
  std::string name_;
  std::string data_;
  bool committed_ = false;
};

}  // namespace sk::dos
