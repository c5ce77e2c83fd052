#include "filemanager/run.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "base/number.h"
#include "base/text.h"
#include "filemanager/file_ops.h"
#include "filemanager/folder_pair.h"
#include "filemanager/pattern_table.h"
#include "platform/system/atomic_file.h"
#include "platform/system/edit_marks.h"
#include "platform/system/keeps.h"
#include "platform/system/local_time.h"

namespace filemanager {

namespace {

using std::string;
using std::u16string;

string join(const string& folder, const string& name) {
  return folder.ends_with('/') ? folder + name : folder + "/" + name;
}

u16string shown(const string& path) { return base::fromUtf8(path); }

enum class Action { copy, move, remove, recycle };

Action actionOf(const Job& job) {
  switch (job.mode) {
    case Mode::copy:
      return Action::copy;
    case Mode::move:
      return Action::move;
    case Mode::remove:
      break;
  }
  return job.recycle ? Action::recycle : Action::remove;
}

class Runner {
 public:
  Runner(const Job& job, RunContext& context, const DateBounds& bounds)
      : job_(job),
        context_(context),
        action_(actionOf(job)),
        table_(job.patterns, job.include),
        bounds_(bounds) {
    records_.resize(job.folders.size());
  }

  RunOutcome run() {
    // Each folder's keeps are looked for once in the run, not once a file.
    const sys::KeepCheckRun keepCheck;
    for (std::size_t row = 0; row < job_.folders.size() && !stopped(); ++row) walkPair(row);
    RunOutcome out;
    out.end = aborted_ ? RunOutcome::End::aborted : RunOutcome::End::finished;
    out.cancelled = cancelled_;
    out.records = std::move(records_);
    out.ownerLost = std::move(ownerLost_);
    out.passedOver = std::move(passedOver_);
    out.ownerFilesPassed = ownerFilesPassed_;
    return out;
  }

 private:
  bool copying() const { return action_ == Action::copy || action_ == Action::move; }
  bool stopped() const { return cancelled_ || aborted_; }

  void walkPair(std::size_t row) {
    row_ = row;
    const FolderPair& pair = job_.folders[row];
    const string source = base::toUtf8(pair.source);
    // A name that cannot be found is refused as when the folder is added.
    if (const auto refused = unreachablefolder(pair.source, u"Source")) {
      context_.host.msgBox(*refused, forms::vbExclamation, context_.title);
      return;
    }
    if (!isFolder(source)) return passOver(pair.source, u"Source");
    string target;
    targetRoot_.reset();
    if (copying()) {
      target = base::toUtf8(pair.target);
      auto facts = factsOf(target);
      if (!facts || !isFolder(target)) return passOver(pair.target, u"Target");
      if (!judged(pair.target, u"Target")) return;
      targetRoot_ = facts->identity;
    }
    // A folder whose files are taken away is judged as a target; one only read is not.
    if (action_ != Action::copy && !judged(pair.source, u"Source")) return;
    FolderListing listing = listFolder(source);
    if (!listing.opened) {
      unreadable(source);
      return;
    }
    entered_.clear();
    created_.clear();
    if (auto facts = factsOf(source))
      entered_.insert({facts->identity.device, facts->identity.inode});
    walkFolder(source, listing, target);
  }

  // Judges a pair's folder that the run writes or empties, each link on its way: one that is,
  // or leads through, a link another user made in a shared folder, or a link to nothing, passes
  // the pair over, said in the summary.
  bool judged(const u16string& folder, std::u16string_view kind) {
    const u16string why = linkRefusal(base::toUtf8(folder));
    if (why.empty()) return true;
    passedOver_.push_back(u16string(kind) + u" Folder '" + folder + u"'" + why);
    return false;
  }

  // A pair whose folder is not there is passed over; the summary says why.
  void passOver(const u16string& folder, std::u16string_view kind) {
    const bool there = factsOf(base::toUtf8(folder)).has_value();
    passedOver_.push_back(u16string(kind) + u" Folder '" + folder +
                          (there ? u"' Is NOT A Folder." : u"' Does NOT Exist."));
  }

  // Examines a folder, then the folders below it, depth first.
  void walkFolder(const string& folder, const FolderListing& listing, const string& target) {
    examine(folder, listing, target);
    if (!job_.subfolders) return;
    for (const string& name : listing.folders) {
      if (stopped()) return;
      const string path = join(folder, name);
      if (created_.contains(path)) continue;
      // The target inside its own source is not walked: it would be copied into itself.
      auto facts = factsOf(path);
      if (!facts || (targetRoot_ && facts->identity == *targetRoot_)) continue;
      // A folder is entered once, known by what it is rather than how its path is spelt, so
      // that a folder mounted inside itself cannot loop.
      if (!entered_.insert({facts->identity.device, facts->identity.inode}).second) continue;
      FolderListing below = listFolder(path);
      if (!below.opened) {
        if (!unreadable(path)) return;
        continue;
      }
      string subTarget;
      if (copying()) {
        subTarget = join(target, name);
        // A link there another user made would lead the run into a folder of his choosing.
        if (!sys::linkMayBeFollowed(subTarget)) {
          if (!failed(path, FileOp::untrustedLink)) return;
          continue;
        }
        if (!isFolder(subTarget) && makeFolder(subTarget, path)) created_.insert(subTarget);
      }
      const std::size_t placedBefore = placed_;
      walkFolder(path, below, subTarget);
      if (aborted_) return;
      // A target folder this run made and left empty goes again.
      if (copying() && placed_ == placedBefore && created_.contains(subTarget))
        removeEmptyFolder(subTarget);
    }
  }

  void examine(const string& folder, const FolderListing& listing, const string& target) {
    if (stopped() || listing.files.empty()) return;
    if (!table_.prepareFolder(shown(folder))) return;
    const string targetText = copying() ? (target.ends_with('/') ? target : target + "/") : "";
    seen_.clear();
    std::vector<string> pending;
    for (const string& name : listing.files) {
      if (stopped()) return;
      const string path = join(folder, name);
      // Only a move takes a link that leads nowhere: it moves the link itself.
      if (action_ != Action::move && !factsOf(path)) continue;
      if (!passesDate(path)) continue;
      if (!table_.select(base::fromUtf8(name))) continue;
      // A running Word's mark that a document is open: neither the Word's to lose nor the
      // target's to carry, by any action. Counted in the summary, no question.
      if (sys::liveOwnerFile(path)) {
        ++ownerFilesPassed_;
        continue;
      }
      if (!copying()) {
        pending.push_back(path);
        continue;
      }
      const string destination = targetText + name;
      // What the rules judged is all the copy may replace.
      const auto there = seen_.insert_or_assign(path, factsOf(destination)).first;
      auto wanted = wantedAtTarget(path, there->second);
      if (!wanted) {
        if (!failed(path)) return;
        continue;
      }
      if (!*wanted) continue;
      if (action_ == Action::move) {
        pending.push_back(path);
        continue;
      }
      if (!handle(path, targetText, destination)) return;
    }
    if (action_ == Action::recycle && !job_.showMessage) {
      recycleAll(pending);
      return;
    }
    if (action_ == Action::move && !job_.showMessage) {
      moveAll(pending, targetText);
      return;
    }
    for (const string& path : pending) {
      if (stopped()) return;
      const auto slash = path.rfind('/');
      if (!handle(path, targetText, targetText + path.substr(slash + 1))) return;
    }
  }

  bool passesDate(const string& path) {
    if (job_.dateKind == DateKind::notSpecified) return true;
    auto times = context_.files.times(path);
    if (!times.ok()) return false;  // a date that cannot be read passes the file over
    const sys::Instant t = job_.dateKind == DateKind::lastModified   ? times->written
                           : job_.dateKind == DateKind::lastAccessed ? times->accessed
                                                                     : times->created;
    const auto day = static_cast<base::DaySerial>(std::floor(sys::toLocalSerial(t)));
    return datePasses(job_.condition, bounds_, day);
  }

  // Whether the rules on the same-named target file take the file; nothing when a file's
  // date or size cannot be read.
  std::optional<bool> wantedAtTarget(const string& path, const std::optional<FileFacts>& there) {
    const bool exists = there && !there->folder;
    if (!exists) return job_.existence != Existence::exist;
    if (job_.existence == Existence::notExist) return false;
    auto here = entryFacts(path);
    if (!here) return std::nullopt;
    const int age = compareTimes(here->written, there->written);
    if (job_.dateRule == DateRule::newer && age <= 0) return false;
    if (job_.dateRule == DateRule::older && age >= 0) return false;
    return (job_.bigger && here->size > there->size) ||
           (job_.smaller && here->size < there->size) || (job_.same && here->size == there->size);
  }

  // Asks (when asked to) and handles one file; false when the run stops.
  bool handle(const string& path, const string& targetText, const string& destination) {
    if (job_.showMessage) {
      const u16string p = shown(path);
      const u16string to = shown(targetText);
      u16string question;
      u16string title;
      switch (action_) {
        case Action::copy:
          question = u"Copy '" + p + u"' To '" + to + u"' ?";
          title = u"Copy File";
          break;
        case Action::move:
          question = u"Move '" + p + u"' To '" + to + u"' ?";
          title = u"Move File";
          break;
        case Action::remove:
          question = u"Delete " + p + u" ?";
          title = u"Delete File";
          break;
        case Action::recycle:
          question = u"Move " + p + u" To Recycle Bin ?";
          title = u"Delete File";
          break;
      }
      const auto answer = context_.host.msgBox(
          question, forms::vbYesNoCancel + forms::vbQuestion + forms::vbDefaultButton1, title);
      if (answer == forms::vbCancel) {
        cancelled_ = true;
        return false;
      }
      if (answer != forms::vbYes) return true;
    }
    if (action_ == Action::copy || action_ == Action::move) {
      if (const u16string why = cutOff(path, destination); !why.empty())
        return failedBecause(path, why);
    }
    bool done = false;
    switch (action_) {
      case Action::copy: {
        std::string met;
        const FileOp op = copyFile(path, destination, &met, seenAt(path));
        if (op != FileOp::done && op != FileOp::failed) return failed(path, op);
        done = op == FileOp::done;
        // Written, but what another user left beside it was not used: said, with whose it is.
        if (done && !met.empty())
          context_.host.msgBox(u"Copied :\r" + base::fromUtf8(met),
                               forms::vbExclamation + forms::vbOKOnly, context_.title);
        break;
      }
      case Action::move:
        return moved(path, moveFile(path, destination, seenAt(path)));
      case Action::remove: {
        const FileOp op = deleteFile(path);
        if (op != FileOp::done && op != FileOp::failed) return failed(path, op);
        done = op == FileOp::done;
        break;
      }
      case Action::recycle:
        if (heldByAnother(path)) return failed(path, FileOp::held);
        if (linkOnTheWay(path)) return failed(path, FileOp::linkOnTheWay);
        if (removalDenied(path)) return failed(path, FileOp::folderDenied);
        done = recyclefile(path, context_.files);
        break;
    }
    if (!done) return failed(path);
    ++placed_;
    record(path);
    return true;
  }

  // The files of a folder moved together, without a question for each: those copied across
  // file systems go on disk together.
  void moveAll(const std::vector<string>& paths, const string& targetText) {
    // A bounded share at a time: a stop or a failure leaves the rest untouched.
    constexpr std::size_t kShare = 256;
    for (std::size_t start = 0; start < paths.size(); start += kShare) {
      if (stopped()) return;
      std::vector<std::pair<string, string>> moves;
      std::vector<std::optional<FileFacts>> seen;
      for (std::size_t i = start; i < std::min(paths.size(), start + kShare); ++i) {
        const string destination = targetText + paths[i].substr(paths[i].rfind('/') + 1);
        if (const u16string why = cutOff(paths[i], destination); !why.empty()) {
          if (!failedBecause(paths[i], why)) return;
          continue;
        }
        moves.emplace_back(paths[i], destination);
        const std::optional<FileFacts>* there = seenAt(paths[i]);
        seen.push_back(there != nullptr ? *there : factsOf(destination));
      }
      const std::vector<FileOp> results = moveFiles(moves, seen);
      for (std::size_t i = 0; i < results.size(); ++i) {
        if (!moved(moves[i].first, results[i])) return;
      }
    }
  }

  // Records a file's move; false when it failed and the user stops the run.
  bool moved(const string& path, FileOp result) {
    if (result != FileOp::done && result != FileOp::doneOwnerLost) return failed(path, result);
    if (result == FileOp::doneOwnerLost) ownerLost_.push_back(shown(path));
    ++placed_;
    record(path);
    return true;
  }

  // The files of a folder into the trash together, without a question for each.
  void recycleAll(const std::vector<string>& paths) {
    // A file another program holds stays, and is told first.
    std::vector<string> free;
    for (const string& path : paths) {
      const bool held = heldByAnother(path);
      if (!held && !removalDenied(path)) {
        free.push_back(path);
      } else if (!failed(path, held ? FileOp::held : FileOp::folderDenied)) {
        return;
      }
    }
    const std::vector<std::filesystem::path> all(free.begin(), free.end());
    std::size_t next = 0;
    context_.files.moveAllToTrash(all, [&](const sys::Result<sys::TrashedFile>& moved) {
      const string& path = free[next++];
      if (!moved.ok() || pathTaken(path)) return failed(path);
      record(path);
      return true;
    });
  }

  // What the rules saw at the file's target, where they judged it.
  const std::optional<FileFacts>* seenAt(const string& path) const {
    const auto there = seen_.find(path);
    return there == seen_.end() ? nullptr : &there->second;
  }

  void record(const string& path) {
    const u16string full = shown(path);
    records_[row_].push_back(full.substr(std::min(full.size(), job_.folders[row_].source.size())));
  }

  // Tells of a failed file, with the reason where it is one the user can act on; false when the
  // user stops the run.
  bool failed(const string& path, FileOp result = FileOp::failed) {
    const u16string why =
        result == FileOp::denied     ? u"'.\rNo Permission To Replace The File At The Target."
        : result == FileOp::held     ? u"'.\rThe File Is In Use By Another Program."
        : result == FileOp::inUse    ? u"'.\rThe File At The Target Is In Use By Another Program."
        : result == FileOp::replaced ? u"'.\rThe File At The Target Was Replaced Meanwhile."
        : result == FileOp::untrustedLink
            ? u"'.\rThe Target Is A Link Another User Made In A Shared Folder."
        : result == FileOp::danglingLink ? u"'.\rThe Target Is A Link That Leads Nowhere."
        : result == FileOp::linkOnTheWay
            ? (action_ == Action::move
                   ? u"'.\rA Folder On The Way To It Or To Its Target Is A Link Another User Made "
                     u"In A Shared Folder."
                   : u"'.\rA Folder On The Way To It Is A Link Another User Made In A Shared "
                     u"Folder.")
        : result == FileOp::sourceChanged
            ? u"'.\rThe File Was Changed By Another Program While It Was Moved; It Is Left Where "
              u"It Was."
        : result == FileOp::copyChanged
            ? u"'.\rThe File Is Left Where It Was, And Its Copy At The Target Was Changed By "
              u"Another Program Since It Was Placed; It Is Left There."
        : result == FileOp::folderDenied
            ? (action_ == Action::copy ? u"'.\rNo Permission To Change The Target Folder."
                                       : u"'.\rNo Permission To Change The Folder.")
            : u"'.";
    return failedBecause(path, why);
  }

  // Cut-off writes of the file and of the one it would replace are settled before either is
  // read. Where another user's cut-off write left either torn and this user may not mend it, the
  // file is left: what failedBecause says then, naming him; empty when it may go on.
  u16string cutOff(const string& path, const string& destination) {
    for (const string& file : {path, destination}) {
      const sys::KeepFindings found = sys::settleCutOffWrites(file);
      for (const std::string& notice : found.notices) {
        context_.host.msgBox(base::fromUtf8(notice), forms::vbExclamation + forms::vbOKOnly,
                             context_.title);
      }
      // The target the rules judged was torn; mended here, it is the one to replace.
      if (found.mended && file == destination) {
        if (const auto there = seen_.find(path); there != seen_.end())
          there->second = factsOf(destination);
      }
      if (!found.cutOffBy.empty()) {
        return u"'.\rA Save Of '" + shown(file) + u"' By '" + base::fromUtf8(found.cutOffBy) +
               u"' Was Cut Off, And Only One Who May Write It Can Put Back What It Held.";
      }
      if (found.unsettled) {
        return u"'.\rA Save Of '" + shown(file) +
               (found.mended ? u"' Was Cut Off; What It Held Before Was Put Back, But What Kept "
                               u"It Could Not Be Removed."
                             : u"' Was Cut Off, And What It Held Before Could Not Be Put Back.");
      }
    }
    return {};
  }

  bool failedBecause(const string& path, const u16string& why) {
    u16string text;
    switch (action_) {
      case Action::copy:
        text = u"Error Copying '" + shown(path) + why + u"\rContinue Copy The Rest Of Files ?";
        break;
      case Action::move:
        text = u"Error Moving '" + shown(path) + why + u"\rContinue Move The Rest Of Files ?";
        break;
      case Action::recycle:
        text = u"Error Moving '" + shown(path) + u"' To Recycle Bin" + why.substr(1) +
               u"\rContinue Move The Rest Of Files ?";
        break;
      case Action::remove:
        text = u"Error Deleting '" + shown(path) + why + u"\rContinue Delete The Rest Of Files ?";
        break;
    }
    const auto answer = context_.host.msgBox(
        text, forms::vbYesNo + forms::vbCritical + forms::vbDefaultButton1, context_.title);
    if (answer == forms::vbYes) return true;
    aborted_ = true;
    return false;
  }

  // Tells of a folder that cannot be read, whose files the summary cannot count; false when
  // the user stops the run.
  bool unreadable(const string& folder) {
    const u16string verb = action_ == Action::copy     ? u"Copy"
                           : action_ == Action::remove ? u"Delete"
                                                       : u"Move";
    const auto answer = context_.host.msgBox(
        u"Error Reading Folder '" + shown(folder) + u"'.\rContinue " + verb +
            u" The Rest Of Files ?",
        forms::vbYesNo + forms::vbCritical + forms::vbDefaultButton1, context_.title);
    if (answer == forms::vbYes) return true;
    aborted_ = true;
    return false;
  }

  const Job& job_;
  RunContext& context_;
  const Action action_;
  PatternTable table_;
  const DateBounds bounds_;
  RunRecords records_;
  std::vector<u16string> ownerLost_;
  std::vector<u16string> passedOver_;
  std::size_t ownerFilesPassed_ = 0;
  std::size_t row_ = 0;
  std::optional<FileIdentity> targetRoot_;
  std::set<std::pair<dev_t, ino_t>> entered_;
  std::set<string> created_;
  std::map<string, std::optional<FileFacts>> seen_;  // at each target, of the folder examined
  std::size_t placed_ = 0;                           // files copied or moved in, so far
  bool cancelled_ = false;
  bool aborted_ = false;
};

}  // namespace

u16string startQuestion(const Job& job) {
  const Action action = actionOf(job);
  u16string text = action == Action::copy     ? u"Copy"
                   : action == Action::remove ? u"Delete"
                                              : u"Move";
  text += job.patterns.empty() ? u" All" : u" Specified";
  text += u" Files In Specified Source Folders ";
  if (action == Action::recycle) text += u"To Recycle Bin ";
  return text + u"?";
}

u16string summaryText(const Job& job, std::size_t count) {
  u16string text = count > 1 ? base::cstr(static_cast<std::int64_t>(count)) + u" Files have Been "
                   : count == 1 ? u16string(u"1 File has Been ")
                                : u16string(u"NO File has Been ");
  switch (actionOf(job)) {
    case Action::copy:
      return text + u"Copied.";
    case Action::move:
      return text + u"Moved.";
    case Action::recycle:
      return text + u"Moved To Recycle Bin.";
    case Action::remove:
      break;
  }
  return text + u"Deleted.";
}

u16string ownerFilesText(std::size_t count) {
  return (count == 1 ? u16string(u"1 Owner File Of An Open Document was")
                     : base::cstr(static_cast<std::int64_t>(count)) +
                           u" Owner Files Of Open Documents were") +
         u" Passed Over.";
}

RunOutcome runJob(const Job& job, RunContext& context) {
  auto bounds = resolveDateBounds(job.dateKind, job.condition, job.date1, job.date2, context.today);
  if (!bounds) {
    context.host.msgBox(u"Invalid File Date.", forms::vbExclamation + forms::vbOKOnly,
                        context.title);
    RunOutcome out;
    out.end = RunOutcome::End::invalidDate;
    return out;
  }
  return Runner(job, context, *bounds).run();
}

void finishRun(const RunOutcome& outcome, const Job& job, RunContext& context,
               const std::function<u16string()>& chooseReportPath) {
  if (!outcome.ownerLost.empty()) {
    constexpr std::size_t kShown = 5;  // a long list would push the box past the screen
    const std::vector<u16string>& lost = outcome.ownerLost;
    u16string text = u"The Owner Or Extended Attributes Of These Moved Files Could Not Be Kept :";
    for (std::size_t i = 0; i < lost.size() && i < kShown; ++i) text += u"\r" + lost[i];
    if (lost.size() > kShown) {
      text +=
          u"\r... And " + base::cstr(static_cast<std::int64_t>(lost.size() - kShown)) + u" More";
    }
    context.host.msgBox(text, forms::vbExclamation + forms::vbOKOnly, context.title);
  }
  if (outcome.end != RunOutcome::End::finished) return;
  const std::size_t count = recordCount(outcome.records);
  u16string summary = summaryText(job, count);
  for (const u16string& why : outcome.passedOver) summary += u"\r" + why;
  if (outcome.ownerFilesPassed > 0) summary += u"\r" + ownerFilesText(outcome.ownerFilesPassed);
  const bool told = !outcome.passedOver.empty() || outcome.ownerFilesPassed > 0;
  if (count == 0) {
    context.host.msgBox(summary, forms::vbInformation + forms::vbOKOnly, context.title);
    return;
  }
  const auto answer = context.host.msgBox(
      summary + (told ? u"\r" : u" ") + u"Create A Report File ?",
      forms::vbQuestion + forms::vbYesNo + forms::vbDefaultButton1, context.title);
  if (answer != forms::vbYes) return;
  std::vector<u16string> sources;
  for (const auto& pair : job.folders) sources.push_back(pair.source);
  for (;;) {
    u16string path = chooseReportPath();
    if (path.empty()) return;
    writereportfile(path, sources, outcome.records, context.files, context.host, context.title);
    if (!path.empty()) return;
  }
}

RunOutcome runWithQuestions(const Job& job, RunContext& context,
                            const std::function<u16string()>& chooseReportPath) {
  RunOutcome out;
  if (job.folders.empty()) return out;
  const auto answer = context.host.msgBox(
      startQuestion(job), forms::vbQuestion + forms::vbYesNo + forms::vbDefaultButton2,
      context.title);
  if (answer != forms::vbYes) return out;
  out = runJob(job, context);
  finishRun(out, job, context, chooseReportPath);
  return out;
}

}  // namespace filemanager
