#include "machine/host.h"

namespace {
Host* currentHost = nullptr;
}

Host& CurrentHost() { return *currentHost; }

void InstallHost(Host* host) { currentHost = host; }

void ShowLocalScreen() { currentHost->Console().Show(currentHost->screen); }
