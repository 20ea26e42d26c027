#include "watch/node_socket.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>

namespace {

constexpr char kNodeFolder[] = "nodes";
constexpr char kSocketEnding[] = ".sock";
constexpr int kBacklog = 8;

// "nodes/7.sock"
std::string NodeSocketPath(int node) {
  return std::string(kNodeFolder) + "/" + std::to_string(node) + kSocketEnding;
}

sockaddr_un AddressOf(const std::string& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, path.c_str(), std::min(path.size(), sizeof address.sun_path - 1));
  return address;
}

int NewSocket() { return socket(AF_UNIX, SOCK_SEQPACKET | SOCK_NONBLOCK | SOCK_CLOEXEC, 0); }

int ConnectSocket(const std::string& path) {
  int connected = NewSocket();
  if (connected < 0) return -1;
  sockaddr_un address = AddressOf(path);
  if (connect(connected, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0)
    return connected;
  int error = errno;
  close(connected);
  errno = error;
  return -1;
}

// Who is on the other end: for a connected socket, the process that
// listened. A uid of -1 when the system cannot say.
ucred Peer(int socket) {
  ucred credentials{};
  socklen_t length = sizeof credentials;
  if (getsockopt(socket, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0)
    return {0, static_cast<uid_t>(-1), static_cast<gid_t>(-1)};
  return credentials;
}

uid_t PeerUser(int socket) { return Peer(socket).uid; }

std::string SystemWords(int error) { return std::strerror(error); }

// The folder exists, is a real folder of this user's, and only this user
// may enter it.
bool PrepareFolder(std::string& why) {
  if (mkdir(kNodeFolder, 0700) != 0 && errno != EEXIST) {
    why = std::string(kNodeFolder) + ": " + SystemWords(errno);
    return false;
  }
  int folder = open(kNodeFolder, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (folder < 0) {
    why = std::string(kNodeFolder) + ": " + SystemWords(errno);
    return false;
  }
  struct stat status {};
  bool ours = fstat(folder, &status) == 0 && status.st_uid == geteuid();
  bool ownerOnly = ours && ((status.st_mode & 077) == 0 || fchmod(folder, 0700) == 0);
  close(folder);
  if (!ownerOnly) why = std::string(kNodeFolder) + ": not a folder of the door's own user";
  return ownerOnly;
}

// A socket nobody answers on is what a crashed run leaves; a busy one
// (backlog full) is alive. `process` is the one that answers, 0 when it
// cannot be asked.
bool Answers(const std::string& path, pid_t& process) {
  process = 0;
  int probe = ConnectSocket(path);
  if (probe >= 0) {
    process = Peer(probe).pid;
    close(probe);
    return true;
  }
  return errno != ECONNREFUSED && errno != ENOENT && errno != EPROTOTYPE;
}

bool RemoveStaleSocket(int node, const std::string& path, std::string& why) {
  struct stat status {};
  if (lstat(path.c_str(), &status) != 0) return true;
  if (!S_ISSOCK(status.st_mode)) {
    why = path + ": not a socket";
    return false;
  }
  if (pid_t process; Answers(path, process)) {
    why = "node " + std::to_string(node) + " is running already";
    if (process > 0) why += " (process " + std::to_string(process) + ")";
    return false;
  }
  unlink(path.c_str());
  return true;
}

}  // namespace

std::vector<int> PublishedNodes(std::string& why) {
  std::vector<int> nodes;
  DIR* folder = opendir(kNodeFolder);
  if (!folder) {
    if (errno != ENOENT) why = std::string(kNodeFolder) + ": " + SystemWords(errno);
    return nodes;
  }
  while (dirent* entry = readdir(folder)) {
    std::string_view name = entry->d_name;
    if (!name.ends_with(kSocketEnding)) continue;
    name.remove_suffix(sizeof kSocketEnding - 1);
    int node = 0;
    auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), node);
    // Only the names a node gives its socket ("7.sock", not "07.sock").
    if (error == std::errc{} && std::to_string(node) == name) nodes.push_back(node);
  }
  closedir(folder);
  std::sort(nodes.begin(), nodes.end());
  return nodes;
}

bool ListenAsNode(int node, NodeListener& listener, std::string& why) {
  std::string path = NodeSocketPath(node);
  if (!PrepareFolder(why) || !RemoveStaleSocket(node, path, why)) return false;
  int listening = NewSocket();
  if (listening < 0) {
    why = SystemWords(errno);
    return false;
  }
  sockaddr_un address = AddressOf(path);
  mode_t previousMask = umask(077);
  int bound = bind(listening, reinterpret_cast<sockaddr*>(&address), sizeof address);
  umask(previousMask);
  struct stat status {};
  if (bound != 0 || listen(listening, kBacklog) != 0 || lstat(path.c_str(), &status) != 0) {
    why = path + ": " + SystemWords(errno);
    if (bound == 0) unlink(path.c_str());
    close(listening);
    return false;
  }
  listener = {listening, node, status.st_dev, status.st_ino};
  return true;
}

void StopListening(NodeListener& listener) {
  if (listener.socket < 0) return;
  std::string path = NodeSocketPath(listener.node);
  struct stat status {};
  if (lstat(path.c_str(), &status) == 0 && status.st_dev == listener.device &&
      status.st_ino == listener.inode)
    unlink(path.c_str());
  close(listener.socket);
  listener.socket = -1;
}

int ConnectToNode(int node, std::string& why, bool& running) {
  std::string name = "node " + std::to_string(node);
  int connected = ConnectSocket(NodeSocketPath(node));
  running = connected >= 0 || (errno != ENOENT && errno != ECONNREFUSED);
  if (connected < 0) {
    if (!running)
      why = name + " is not running";
    else if (errno == EAGAIN)
      why = name + " is busy";
    else
      why = name + " cannot be reached: " + SystemWords(errno);
    return -1;
  }
  // As root, any node is the sysop's to watch; otherwise only one's own.
  if (PeerUser(connected) != geteuid() && geteuid() != 0) {
    close(connected);
    why = name + " is run by another user";
    return -1;
  }
  return connected;
}

bool PeerMayWatch(int socket) {
  uid_t peer = PeerUser(socket);
  return peer == geteuid() || peer == 0;
}

bool SendMessage(int socket, std::string_view message) {
  return send(socket, message.data(), message.size(), MSG_DONTWAIT | MSG_NOSIGNAL) ==
         static_cast<ssize_t>(message.size());
}

Receipt ReceiveMessage(int socket, std::string& message) {
  char buffer[8192];
  ssize_t count = recv(socket, buffer, sizeof buffer, MSG_DONTWAIT | MSG_TRUNC);
  if (count < 0) return errno == EAGAIN || errno == EINTR ? Receipt::kNothing : Receipt::kClosed;
  if (count == 0) return Receipt::kClosed;
  // A message too long for any of ours is kept as nothing at all.
  message.assign(buffer,
                 count <= static_cast<ssize_t>(sizeof buffer) ? static_cast<size_t>(count) : 0);
  return Receipt::kMessage;
}
