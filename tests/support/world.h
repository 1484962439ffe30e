#pragma once
// A whole manager on a real temporary folder, driven through the virtual console.
// C: is the temporary folder (and the current directory), Z: the stand-in programs.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/program.h"
#include "platform/dos/dos_fs.h"
#include "platform/printer/printer.h"
#include "platform/shell/interpreter.h"
#include "support/virtual_console.h"

namespace sk::test {

class World {
 public:
  // `extra_drives` as in SELKORAN_DRIVES ("A=/some/folder"); host folders that do
  // not start with "/" are taken inside the temporary folder.
  explicit World(std::string_view extra_drives = {});
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  std::string Host(std::string_view relative) const;  // host path inside the folder
  void Write(std::string_view relative, std::string_view bytes) const;  // makes folders
  std::string Read(std::string_view relative) const;
  bool Exists(std::string_view relative) const;
  void MakeDir(std::string_view relative) const;
  std::vector<std::string> Files(std::string_view relative_dir = ".") const;  // sorted names

  // Runs a command line through the real interpreter (e.g. "Z:\PKZIP -A TESSTILE *.TIL > NUL").
  void Run(std::string_view command_line);
  // Builds TESSTILE.ZIP in `relative_dir` from {name, content} members through PKZIP.
  void MakeArchive(const std::vector<std::pair<std::string, std::string>>& members,
                   std::string_view relative_dir = ".");
  // Member names of an archive, upper case, sorted (through PKUNZIP -V).
  std::vector<std::string> ArchiveMembers(std::string_view relative_zip = "TESSTILE.ZIP");

  // Puts the five tool paths in memory as the five-file check would find them:
  // the game and the tools on Z:, the archive in the current directory.
  void UseBundledTools();

  std::string root;  // host path of the temporary folder
  std::string zdrive;
  platform::VirtualConsole con;
  std::unique_ptr<dos::DosFs> fs;
  std::unique_ptr<shell::Interpreter> shell;
  std::unique_ptr<platform::Printer> printer;
  std::unique_ptr<Program> prog;

 private:
  std::string old_cwd_;
};

// The screen row as UTF-8 text, and a cell's colours, for assertions.
std::string Row(const platform::VirtualConsole& con, int row, int col = 1, int len = 80);

}  // namespace sk::test
