/*
 * Builds a throwaway DOS machine for a test: a fresh temporary folder as drive C, the bundled
 * tools as drive Z, and a file system, shell, printer and program wired together on top of them.
 * Helpers reach files by host path relative to that folder, while archives are made and listed by
 * running DOS command lines through the shell. The working directory belongs to the whole process,
 * so the constructor moves it to the folder and the destructor puts it back.
 */
#include "support/world.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "platform/signals/endings.h"

namespace fs = std::filesystem;

namespace sk::test {

World::World(std::string_view extra_drives) {
  // The process is set up as the manager is: failing writes fail, SIGPIPE included.
  signals::InstallEndings(signals::Role::kManager);
  char tmpl[] = "/tmp/selkoran-test-XXXXXX";
  if (!mkdtemp(tmpl)) throw std::runtime_error("mkdtemp failed");
  root = tmpl;
  zdrive = SK_ZDRIVE_DIR;
  old_cwd_ = fs::current_path().string();
  fs::current_path(root);

  dos::DriveMap drives;
  drives['C'] = root;
  drives['Z'] = zdrive;
  std::string extra(extra_drives);
  std::stringstream ss(extra);
  for (std::string item; std::getline(ss, item, ';');) {
    // An item reads like D=disk2, which maps D to the folder disk2 under root; one without the
    // equals sign or a folder is skipped.
    if (item.size() < 3 || item[1] != '=') continue;
    std::string folder = item.substr(2);
    if (folder.empty() || folder[0] != '/') folder = root + "/" + folder;
    drives[static_cast<char>(std::toupper(static_cast<unsigned char>(item[0])))] = folder;
  }
  const char* host_path = std::getenv("PATH");
  fs = std::make_unique<dos::DosFs>(drives, host_path ? host_path : "");
  shell = std::make_unique<shell::Interpreter>(*fs, con);
  std::string printer_setting = "file:" + root + "/printer.out";
  printer =
      std::make_unique<platform::Printer>(printer_setting.c_str(), host_path ? host_path : "");
  // The lambda keeps this World's address, so the object must stay where it was built while the
  // shell may print.
  shell->SetPrinter([this](std::string_view job) { printer->Print(job); });
  prog = std::make_unique<Program>(con, *fs, *shell, *printer);
}

World::~World() {
  // The error code overloads keep file system errors from being thrown out of the destructor; the
  // folder is left before it is removed.
  std::error_code ec;
  fs::current_path(old_cwd_, ec);
  fs::remove_all(root, ec);
}

std::string World::Host(std::string_view relative) const {
  return root + "/" + std::string(relative);
}

void World::Write(std::string_view relative, std::string_view bytes) const {
  fs::path p = Host(relative);
  fs::create_directories(p.parent_path());
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string World::Read(std::string_view relative) const {
  // A file that cannot be opened reads as an empty string, just like an empty one; Exists tells a
  // missing file apart.
  std::ifstream in(Host(relative), std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

bool World::Exists(std::string_view relative) const { return fs::exists(Host(relative)); }

void World::MakeDir(std::string_view relative) const { fs::create_directories(Host(relative)); }

std::vector<std::string> World::Files(std::string_view relative_dir) const {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(Host(relative_dir)))
    if (e.is_regular_file()) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

void World::Run(std::string_view command_line) { shell->Run(command_line); }

void World::MakeArchive(const std::vector<std::pair<std::string, std::string>>& members,
                        std::string_view relative_dir) {
  std::string staging = "archive-staging";
  fs::remove_all(Host(staging));
  MakeDir(staging);
  for (const auto& [name, content] : members) Write(staging + "/" + name, content);
  std::string dir(relative_dir);
  std::string target = dir == "." ? std::string("TESSTILE") : dir + "\\TESSTILE";
  Run("Z:\\PKZIP -A " + target + " " + staging + "\\*.* > nul");
  fs::remove_all(Host(staging));
}

std::vector<std::string> World::ArchiveMembers(std::string_view relative_zip) {
  Run("Z:\\PKUNZIP -V " + std::string(relative_zip) + " > members.lst");
  std::vector<std::string> names;
  std::ifstream in(Host("members.lst"));
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // The name is taken from the 61st column on, so shorter lines hold none.
    if (line.size() < 61) continue;
    std::string name = line.substr(60, 30);
    // A field of blanks gives npos, and npos + 1 wraps to 0, so the whole name is erased.
    name.erase(name.find_last_not_of(' ') + 1);
    if (name.find('.') != std::string::npos && name.find(' ') == std::string::npos)
      names.push_back(name);
  }
  fs::remove(Host("members.lst"));
  std::sort(names.begin(), names.end());
  return names;
}

void World::UseBundledTools() { prog->setup.tool_paths = {"Z:\\", "", "Z:\\", "Z:\\", "Z:\\"}; }

std::string Row(const platform::VirtualConsole& con, int row, int col, int len) {
  return con.RowUtf8(row, col, len);
}

}  // namespace sk::test
