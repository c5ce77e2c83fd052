// The copy, move and delete run of one job: the start question, the walk of every folder
// pair, the questions per file and per failure, the summary and the report offer. The
// dialog stops its timer and shows the hourglass around it; everything else is here.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "base/date.h"
#include "filemanager/job.h"
#include "filemanager/report.h"
#include "platform/forms/host.h"
#include "platform/system/files.h"

namespace filemanager {

struct RunContext {
  forms::Host& host;  // message boxes
  sys::Files& files;  // file times, the trash, the report
  base::DaySerial today;
  std::u16string title;  // the dialog's caption: the title of the run's messages
};

struct RunOutcome {
  enum class End {
    declined,     // No to the start question: nothing happened
    invalidDate,  // "Invalid File Date.": nothing happened
    aborted,      // No after a failure: no summary
    finished,     // all pairs walked, or Cancel in a question: summary follows
  };
  End end = End::declined;
  bool cancelled = false;
  RunRecords records;  // one list per source row
  // Files moved whose owner, group or extended attributes could not be kept (told at the end).
  std::vector<std::u16string> ownerLost;
  // Why pairs were passed over ("Source Folder '...' Does NOT Exist."), told with the summary.
  std::vector<std::u16string> passedOver;
  // Owner files "~$NAME" of documents open in a running Word, left where they are.
  std::size_t ownerFilesPassed = 0;
};

// "Copy All Files In Specified Source Folders ?" and its kin.
std::u16string startQuestion(const Job& job);
// "3 Files have Been Copied." and its kin.
std::u16string summaryText(const Job& job, std::size_t count);
// "2 Owner Files Of Open Documents were Passed Over.", told with the summary.
std::u16string ownerFilesText(std::size_t count);

// Walks every pair and handles the files (no start question, no summary).
RunOutcome runJob(const Job& job, RunContext& context);

// Shows the summary; when files were handled, offers the report. `chooseReportPath` is the
// save box ("Report File"): a path, or "" when cancelled.
void finishRun(const RunOutcome& outcome, const Job& job, RunContext& context,
               const std::function<std::u16string()>& chooseReportPath);

// The whole OK of the dialog: question, run, summary and report offer. Returns the outcome
// so that the dialog can restore itself.
RunOutcome runWithQuestions(const Job& job, RunContext& context,
                            const std::function<std::u16string()>& chooseReportPath);

}  // namespace filemanager
