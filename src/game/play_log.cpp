// player.dat, read in step with its records and appended to whole.
#include "game/play_log.h"

#include <cctype>
#include <deque>
#include <string>

#include "dropfile/door_context.h"
#include "game/game_files.h"
#include "host/clock.h"
#include "machine/host.h"

namespace {

// How far back from its end the log is read for its last whole record.
constexpr size_t kLookedAtTail = 64 * 1024;

std::string today() { return ClockDateText(CurrentHost().Time().Now()); }

// MM-DD-YYYY, as a record begins.
bool isDate(const std::string& item) {
  if (item.size() != 10) return false;
  for (size_t i = 0; i < item.size(); ++i) {
    bool hyphen = i == 2 || i == 5;
    if (hyphen ? item[i] != '-' : !std::isdigit(static_cast<unsigned char>(item[i])))
      return false;
  }
  return true;
}

struct PlayRecord {
  std::string date, name;
  size_t end = 0;      // the file's offset after the name
  bool whole = false;  // the name's line ended
};

// The records in step, however the log was damaged: a record begins at a
// dated item and takes the item after it as its name. An item where a
// date should be belongs to no record; a date followed by another date
// and then an undated item lost its name, and the second date begins the
// record. A damaged record costs only itself.
class PlayRecords {
 public:
  explicit PlayRecords(ItemReader& reader) : reader_(reader) {}

  bool Next(PlayRecord& record) {
    for (;;) {
      if (!Fill(1)) return false;
      if (!isDate(ahead_[0].text)) {
        ahead_.pop_front();
        continue;
      }
      if (!Fill(2)) return false;  // a date without its name, at the end
      if (isDate(ahead_[1].text) && Fill(3) && !isDate(ahead_[2].text)) {
        ahead_.pop_front();
        continue;
      }
      record = {ahead_[0].text, ahead_[1].text, ahead_[1].end, ahead_[1].lineEnded};
      ahead_.erase(ahead_.begin(), ahead_.begin() + 2);
      return true;
    }
  }

 private:
  struct Item {
    std::string text;
    size_t end;
    bool lineEnded;
  };

  // Whether `count` items are ahead, read as far as needed.
  bool Fill(size_t count) {
    while (ahead_.size() < count && !EndOfItems(reader_)) {
      std::string text = ReadItem(reader_);
      ahead_.push_back({std::move(text), reader_.file.Position(), reader_.lineEnded});
    }
    return ahead_.size() >= count;
  }

  ItemReader& reader_;
  std::deque<Item> ahead_;
};

// The length of the log up to the end of its last whole record, looked for
// in its last part; all of it when that part holds none, none when the
// whole log holds none.
size_t wholeRecordsLength(size_t size) {
  size_t from = size > kLookedAtTail ? size - kLookedAtTail : 0;
  ItemReader reader = OpenItems(kPlayerFile, from);
  if (from > 0) {
    // The first line looked at may begin before it: it is passed over.
    for (int c; (c = reader.file.Peek()) >= 0 && c != '\n' && c != '\r';) reader.file.Skip();
  }
  size_t length = from > 0 ? size : 0;
  PlayRecords records(reader);
  for (PlayRecord record; records.Next(record);)
    if (record.whole) length = record.end;
  return length;
}

}  // namespace

bool playedToday() {
  if (!GameFileExists(kPlayerFile)) return false;
  // Names are compared as a record gives them back.
  const std::string name = ReadBackText(door.userName);
  const std::string date = today();
  ItemReader reader = OpenItems(kPlayerFile);
  PlayRecords records(reader);
  for (PlayRecord record; records.Next(record);)
    if (record.date == date && record.name == name) return true;
  return false;
}

// A record cut off as it was written (and anything else after the last
// whole one) goes first, so that the new record begins a line of its own.
void recordPlay() {
  AppendGameFile(kPlayerFile, ItemLine({TextItem(today())}) + ItemLine({TextItem(door.userName)}),
                 wholeRecordsLength);
}
