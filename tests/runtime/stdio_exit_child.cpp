// Run by runtimeStdioExit: shows a message log, prints a burst of lines and returns from main
// while the reader thread is still collecting them, so that exit tears the process down
// while the reader stamps lines for the log. Exits 0 unless that crashes it.
#include <cstdio>

#include "gui_runtime.h"

const PanelCallback panelCallbackTable[] = {{nullptr, nullptr}};  // the panel names none

int main(int argc, char** argv) {
  if (argc != 3 || SetStdioPort(0) != 0) return 2;
  static InstanceData instance{argc, argv};
  if (InitCVIRTEEx(&instance, nullptr, nullptr) == 0) return 2;
  const int panel = LoadPanel(0, argv[1], 1);
  if (panel < 0 || ShowMessageLog(panel, argv[2], nullptr) != 0) return 3;
  constexpr int kLines = 20000;  // several pipes full: the last of them are still unread
  for (int i = 0; i < kLines; ++i) std::printf("line %d\n", i);
  return 0;
}
