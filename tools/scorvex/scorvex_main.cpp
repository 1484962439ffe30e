// SCORVEX.EXE: stands in for the game's statistics program.
//   SCORVEX NAME -D    shows the statistics file NAME (NAME.STA when NAME has no extension)
//   SCORVEX NAME -E    opens it in $VISUAL or $EDITOR; shows it when neither is set
//                      or when there is no terminal to edit on
// SCORVEX_LOG, when set, names a file that gets the command tail of every run.
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/collate.h"
#include "common/dos_files.h"
#include "common/game_options.h"
#include "common/terminal.h"
#include "common/text_out.h"
#include "common/tool_error.h"
#include "common/tool_main.h"
#include "platform/dos/dos_names.h"

namespace sk::tools {
namespace {

// Lines that fit above the "-- More --" prompt on the terminal.
int PageLines() {
  struct winsize ws;
  int rows = ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 2 ? ws.ws_row : 25;
  return rows - 1;
}

void Usage() {
  Report("Usage: SCORVEX name -D    show the statistics file");
  Report("       SCORVEX name -E    edit the statistics file");
}

// Shows the file, a page at a time when a terminal is there to answer.
int Show(const std::string& host, const std::string& dos_name) {
  std::ifstream in(host, std::ios::binary);
  if (!in) {
    Report("No statistics recorded yet: " + dos_name + " does not exist");
    return status::kNoArchive;
  }
  std::stringstream ss;
  ss << in.rdbuf();
  std::vector<std::string> lines = SplitDosText(ss.str());
  Report("Statistics file: " + dos_name);
  Report("");
  if (lines.empty()) Report("(the file is empty)");
  TerminalTakeover keys(false);
  const int page = PageLines();
  int shown = 3;  // the banner, the file's name and a blank line are on the first page
  for (size_t i = 0; i < lines.size(); ++i) {
    Report(lines[i]);
    if (keys.active() && ++shown >= page && i + 1 < lines.size()) {
      std::fputs("-- More -- (any key; Esc stops)", stdout);
      (void)Flush();
      int key = WaitForKey();
      std::fputs("\r\x1b[K", stdout);
      if (key == 27 || key < 0) break;
      shown = 0;
    }
  }
  return status::kOk;
}

// Runs the editor command (split on blanks, no shell) on the file and waits for it.
// Returns false when it could not be started.
bool Edit(const std::string& editor, const std::string& host) {
  std::vector<std::string> words;
  std::stringstream ss(editor);
  for (std::string w; ss >> w;) words.push_back(w);
  if (words.empty()) return false;
  words.push_back(host);
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  (void)Flush();
  int ready[2];
  if (pipe(ready) != 0) return false;
  pid_t pid = fork();
  if (pid < 0) return false;
  if (pid == 0) {
    close(ready[0]);
    fcntl(ready[1], F_SETFD, FD_CLOEXEC);
    execvp(argv[0], argv.data());
    char failed = 1;
    ssize_t ignored = write(ready[1], &failed, 1);  // tells the parent exec failed
    (void)ignored;
    _exit(127);
  }
  close(ready[1]);
  char failed = 0;
  bool started = read(ready[0], &failed, 1) != 1;
  close(ready[0]);
  int st = 0;
  while (waitpid(pid, &st, 0) < 0 && errno == EINTR) {
  }
  return started;
}

int Run(int argc, char** argv) {
  bool logged = LogCommandTail("SCORVEX_LOG", argc, argv);
  Report("SCORVEX  statistics  1.0");
  if (!logged) Report("(the command tail could not be written to SCORVEX_LOG)");
  char mode = 0;
  std::string name;
  for (int i = 1; i < argc; ++i) {
    std::string word = dos::ToUpper(argv[i]);
    if (word.empty()) continue;
    if (word == "-D" || word == "/D" || word == "-E" || word == "/E") {
      mode = word[1];
    } else if (word[0] == '-' || word[0] == '/') {
      Report("Unknown option: " + std::string(argv[i]));
      Usage();
      return status::kUsage;
    } else if (name.empty()) {
      name = argv[i];
    } else {
      Report("Only one statistics file, please: " + std::string(argv[i]));
      Usage();
      return status::kUsage;
    }
  }
  if (name.empty() || mode == 0) {
    Usage();
    return status::kUsage;
  }
  const std::string dos_name = StatisticsFileName(name);
  const dos::Resolved file = ResolveName(FilesFromEnvironment(), dos_name);
  if (file.is_dir) {
    Report(dos_name + " is a folder, not a statistics file");
    return status::kUsage;
  }
  // A FIFO would block the reading until a writer came; a device such as /dev/zero
  // would be read without end.
  struct stat st;
  if (stat(file.host.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    Report(dos_name + " is no plain file, not a statistics file");
    return status::kUsage;
  }
  if (mode == 'E') {
    const char* editor = std::getenv("VISUAL");
    if (!editor || !*editor) editor = std::getenv("EDITOR");
    if (!editor || !*editor) {
      Report("No editor is set (VISUAL, EDITOR): showing the file instead");
    } else if (!HasTerminal()) {
      Report("No terminal to edit on: showing the file instead");
    } else if (Edit(editor, file.host)) {
      return status::kOk;
    } else {
      Report("Cannot start the editor \"" + std::string(editor) + "\": showing the file instead");
    }
  }
  return Show(file.host, dos_name);
}

}  // namespace
}  // namespace sk::tools

int main(int argc, char** argv) {
  return sk::tools::ToolMain("SCORVEX", argc, argv, sk::tools::Run, sk::tools::status::kUsage);
}
