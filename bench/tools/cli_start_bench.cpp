// Whole processes, started and waited for as a shell does: `cat` on the
// profile file (the floor), `quorvane-cli --version` and `profiles --titles`
// (what completion runs on every Tab; goal: within 15 ms), and the scanning
// half's --help, which loads SANE, the image libraries and the job as every
// command did when the tool was one program.
#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>
#include <vector>

extern char** environ;

namespace {

// Twenty profiles, as a station might hold.
QByteArray ExchangeFile() {
  QByteArray profiles;
  for (int i = 1; i <= 20; ++i) {
    if (i > 1) profiles += ',';
    profiles += QByteArray(R"({"VantelTitel": "Profil )") + QByteArray::number(i) + R"(", "Folder": "/srv/scans"})";
  }
  return R"({"format": "quorvane-profiles", "version": 1, "profiles": [)" + profiles + "]}";
}

bool Run(std::vector<std::string> args) {
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  return spawned == 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

class TDataFolder {
 public:
  TDataFolder() {
    setenv("QUORVANE_HOME", home_.path().toLocal8Bit().constData(), 1);
    setenv("XDG_CONFIG_HOME", (home_.path() + "/config").toLocal8Bit().constData(), 1);
    QFile file(home_.filePath("profiles.json"));
    if (file.open(QIODevice::WriteOnly)) file.write(ExchangeFile());
    file.close();
    Run({QUORVANE_CLI, "profiles", "--import", file.fileName().toStdString()});
  }
  std::string ProfileFile() const { return home_.filePath("Vantel.dat").toStdString(); }

 private:
  QTemporaryDir home_;
};

const TDataFolder& Folder() {
  static const TDataFolder folder;
  return folder;
}

void Time(benchmark::State& state, const std::vector<std::string>& args) {
  Folder();
  for (auto _ : state) {
    if (!Run(args)) {
      state.SkipWithError("the command failed");
      return;
    }
  }
}

void BM_Cat(benchmark::State& state) { Time(state, {"/bin/cat", Folder().ProfileFile()}); }
void BM_CliVersion(benchmark::State& state) { Time(state, {QUORVANE_CLI, "--version"}); }
void BM_CliProfileTitles(benchmark::State& state) { Time(state, {QUORVANE_CLI, "profiles", "--titles"}); }
void BM_CliScanHalfHelp(benchmark::State& state) { Time(state, {QUORVANE_CLI_SCAN, "scanners", "--help"}); }

}  // namespace

BENCHMARK(BM_Cat)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CliVersion)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CliProfileTitles)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CliScanHalfHelp)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
