// DOS names on a small host folder: resolution, the change of directory and the
// wildcard listing. Nothing may lead out of the drive's folder, and a name must
// resolve the same in any case.
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdint>
#include <cstdio>
#include <string>

#include "fuzz_world.h"
#include "platform/dos/dos_error.h"
#include "platform/dos/dos_names.h"

namespace {

// Each input serves as one DOS name in three ways: it is resolved, entered as a directory and
// listed, and the answers are checked against the host folder. A DosError is an ordinary answer;
// only a broken property aborts, through Fail. The folder tree and its DosFs are built on the
// first input and kept, so a run ends by going back to the drives' roots.
struct Folder {
  std::string root;
  std::unique_ptr<sk::dos::DosFs> fs;
};

void Touch(const std::string& path) {
  if (FILE* f = std::fopen(path.c_str(), "w")) std::fclose(f);
}

Folder& TheFolder() {
  // The initializer runs once per process, as EnterTempFolder needs: a second call to it aborts.
  static Folder f = [] {
    Folder made;
    made.root = sk::fuzz::EnterTempFolder("dos");
    for (const char* dir : {"/GAMES", "/GAMES/Tiles", "/sub", "/sub/Deep", "/Odd name"})
      mkdir((made.root + dir).c_str(), 0755);
    // Dragons.TIL and DRAGONS.TIL are two files on a case-sensitive host but one name to DOS.
    for (const char* file : {"/Dragons.TIL", "/DRAGONS.TIL", "/games.txt", "/GAMES/Tiles/x.arg",
                             "/sub/Deep/TESSTILE.ZIP", "/readme", "/Odd name/a;b.c", "/.hidden"})
      Touch(made.root + file);
    sk::dos::DriveMap drives;
    drives['C'] = made.root;
    // D: lies within C:'s folder, so both drives are under the one root given to Inside.
    drives['D'] = made.root + "/sub";
    made.fs = std::make_unique<sk::dos::DosFs>(drives, "");
    return made;
  }();
  return f;
}

// The slash after the root matters: with root /tmp/a, /tmp/a/X is inside but /tmp/ab is not.
bool Inside(const std::string& root, const std::string& host) {
  return host == root || (host.size() > root.size() && host.compare(0, root.size(), root) == 0 &&
                          host[root.size()] == '/');
}

struct Outcome {
  int error = 0;
  sk::dos::Resolved r;
};

// After a DosError r keeps its default values, so it means something only while error is 0.
Outcome Try(const sk::dos::DosFs& fs, const std::string& name) {
  Outcome o;
  try {
    o.r = fs.Resolve(name);
  } catch (const sk::dos::DosError& e) {
    o.error = e.error();
  }
  return o;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using sk::fuzz::Fail;
  Folder& f = TheFolder();
  const std::string name(reinterpret_cast<const char*>(data), size);

  const Outcome o = Try(*f.fs, name);
  if (o.error == 0 && o.r.device == sk::dos::Device::kNone) {
    if (!Inside(f.root, o.r.host)) Fail("a name resolved outside its drive", o.r.host);
    struct stat st {};
    const bool there = ::stat(o.r.host.c_str(), &st) == 0;
    if (o.r.exists != there) Fail("exists does not match the host", o.r.host);
    if (there && o.r.is_dir != S_ISDIR(st.st_mode))
      Fail("is_dir does not match the host", o.r.host);
  }
  const Outcome upper = Try(*f.fs, sk::dos::ToUpper(name));
  if (upper.error != o.error) Fail("upper case changed the failure", name);
  if (o.error == 0 && (upper.r.exists != o.r.exists || upper.r.is_dir != o.r.is_dir ||
                       upper.r.device != o.r.device))
    Fail("upper case found something else", name);

  try {
    f.fs->ChangeDirectory(name);
    char cwd[PATH_MAX];
    if (!getcwd(cwd, sizeof cwd) || !Inside(f.root, cwd)) Fail("CD left the drive", name);
    for (char drive : {'C', 'D'}) {
      const std::string dir = f.fs->CurrentDirectory(drive);
      if (dir.empty() || dir[0] != '\\') Fail("a current directory without its root", dir);
    }
  } catch (const sk::dos::DosError&) {
  }
  try {
    for (const std::string& host : f.fs->List(name)) {
      // The folder holds .hidden, so a listing that let dot files through would be caught here.
      if (host.empty() || host[0] == '.' || host.find('/') != std::string::npos)
        Fail("listing gave a name that is not a plain host name", host);
    }
  } catch (const sk::dos::DosError&) {
  }
  // The current directory and the DosFs outlive this call; without the way back, the next input's
  // relative names would start wherever this CD ended.
  if (chdir(f.root.c_str()) != 0) Fail("cannot go back to the drive's folder");
  try {
    f.fs->ChangeDirectory("D:\\");
  } catch (const sk::dos::DosError&) {
    Fail("D: cannot go back to its root");
  }
  return 0;
}
