// ppick --check: what a call with a command line would get, found as
// start-up finds it but with no screen, no report, no log and no line
// held, and every problem that would stop it, with its reason.
#pragma once

#include <functional>
#include <string>
#include <vector>

struct CallCheck {
  struct Finding {
    std::string what;  // "caller", "line", ...; "problem" for a problem
    std::string text;
  };
  std::vector<Finding> findings;  // in the order found
  int problems = 0;

  void Found(const std::string& what, const std::string& text) { findings.push_back({what, text}); }
  void Problem(const std::string& text) {
    findings.push_back({"problem", text});
    ++problems;
  }
  // Runs a step as the call would; a failure is a problem, told as the
  // door tells it. False when it failed.
  bool Tried(const std::function<void()>& step);
};

// The command line SetCommandLine gave, the configuration and the drop
// file it names, and the caller's line. False when the caller is not known
// (no configuration, no drop file), so that nothing else can be judged.
bool CheckCallStart(CallCheck& check);
