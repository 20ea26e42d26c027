// Parts of a test run as a user other than the suite's, to show what the
// door refuses to others. As root that user is nobody. As a normal user it
// is the first subordinate user and group id that /etc/subuid and
// /etc/subgid give the suite's user, taken in a user namespace of its own
// through newuidmap and newgidmap (package uidmap); the door's side sees
// that id, no one else's. Without root or those, there is no other user.
#pragma once

#include <string>

class AnotherUser {
 public:
  // Finds the way and tries it once.
  AnotherUser();
  // Why no other user can be had here; empty when one can.
  const std::string& Missing() const { return missing_; }
  // In a child just forked, before it acts or execs: becomes the other
  // user, with no group of the suite's user. False when it cannot.
  bool Become() const;

 private:
  bool BecomeInNamespace() const;

  std::string missing_;
  std::string mapCommand_;  // run by sh beside the child, $PPID the child
};

// PPICK_BINARY where another user can run it: the program itself, or, when
// the checkout lies in a folder others cannot enter, a link to it (a copy
// across file systems) in a folder they can reach, made at the first call
// and removed when the tests end. Call it before forking.
const std::string& ProgramForAnotherUser();
