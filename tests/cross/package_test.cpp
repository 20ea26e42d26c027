// The README's scripts/package.sh line for the machine this build is for:
// the control file names that machine, and the program unpacked from the
// package is a static ELF program for its processor that gives the door's
// version under qemu-user.
#include <elf.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "e2e/bbs_host.h"
#include "e2e/e2e_support.h"
#include "e2e/tmux_session.h"
#include "support/readme_blocks.h"
#include "support/temp_directory.h"

namespace fs = std::filesystem;

namespace {

// The ELF header fields and program headers that tell the machine a
// program is for and whether it asks for a dynamic loader.
struct ElfProgram {
  bool elf = false;
  int bits = 0;
  int machine = 0;
  bool dynamicLoader = false;
};

template <typename Header, typename ProgramHeader>
ElfProgram ElfOf(const std::string& bytes, int bits) {
  ElfProgram program{.elf = true, .bits = bits};
  Header header;
  if (bytes.size() < sizeof header) return {};
  std::memcpy(&header, bytes.data(), sizeof header);
  program.machine = header.e_machine;
  for (size_t at = header.e_phoff, count = 0; count < header.e_phnum;
       ++count, at += header.e_phentsize) {
    ProgramHeader entry;
    if (at + sizeof entry > bytes.size()) return {};
    std::memcpy(&entry, bytes.data() + at, sizeof entry);
    if (entry.p_type == PT_INTERP) program.dynamicLoader = true;
  }
  return program;
}

// Read as a little-endian file, which both ARM systems are.
ElfProgram ElfOf(const std::string& bytes) {
  if (bytes.size() < EI_NIDENT || bytes.compare(0, SELFMAG, ELFMAG) != 0 ||
      bytes[EI_DATA] != ELFDATA2LSB)
    return {};
  if (bytes[EI_CLASS] == ELFCLASS64) return ElfOf<Elf64_Ehdr, Elf64_Phdr>(bytes, 64);
  if (bytes[EI_CLASS] == ELFCLASS32) return ElfOf<Elf32_Ehdr, Elf32_Phdr>(bytes, 32);
  return {};
}

TEST(BoardPackageTest, HoldsTheBoardsStaticProgramWhichGivesItsVersion) {
  std::string package;
  for (const std::string& line : Lines(NamedReadmeBlock("board-package").text))
    if (line.starts_with("scripts/package.sh ")) package = line;
  ASSERT_FALSE(package.empty()) << "README.md's block board-package packages nothing";
  const fs::path out = NewTempDirectory("ppick-package");
  std::string made = CommandOutput(
      {"sh", "-c",
       "cd '" PPICK_SOURCE_DIR "' && PPICK_PACKAGE_DIR='" + out.string() +
           "' PPICK_PACKAGE_TREE='" PPICK_BUILD_DIR "' " +
           Replaced(package, {{"arm64", PPICK_DEBIAN_ARCH}})});
  ASSERT_TRUE(made.ends_with("_" PPICK_DEBIAN_ARCH ".deb\n")) << made;
  made.pop_back();
  EXPECT_EQ(CommandOutput({"dpkg-deb", "--field", made, "Package", "Architecture"}),
            "Package: ppick\nArchitecture: " PPICK_DEBIAN_ARCH "\n");

  const fs::path unpacked = out / "unpacked";
  CommandOutput({"dpkg-deb", "--extract", made, unpacked.string()});
  const std::string program = (unpacked / "usr/bin/ppick").string();
  ElfProgram elf = ElfOf(FileContent(program));
  ASSERT_TRUE(elf.elf) << program;
  EXPECT_EQ(elf.bits, PPICK_ELF_BITS);
  EXPECT_EQ(elf.machine, PPICK_ELF_MACHINE);
  EXPECT_FALSE(elf.dynamicLoader);

  std::vector<std::string> underEmulator = Words(PPICK_QEMU_COMMAND);
  underEmulator.insert(underEmulator.end(), {program, "--version"});
  std::string said = CommandOutput(underEmulator);
  EXPECT_TRUE(said.starts_with("Prize Picker v")) << said;
  EXPECT_EQ(said, CommandOutput({PPICK_BINARY, "--version"}));
  fs::remove_all(out);
}

}  // namespace
