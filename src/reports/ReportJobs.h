#pragma once
#include "reports/InfoReport.h"

#include <string>
#include <vector>

class JobHost;

// The report jobs of the "Reports" menu and the "Data" tab. The choosers stay with the
// window (or glimmet-cli); these take what was chosen.

inline constexpr const char* kMasterListName = "imageinf master list.txt";

// The job over chosen files (SelectedFiles layout): writes the report and says where it is,
// or that it was not created (naming an incomplete report when one was left). True when
// the report is complete.
bool reportFiles(JobHost& host, const std::vector<std::string>& selected, const ReportOptions& o);

struct DirectoriesReport {
    std::vector<std::string> written;   // sub-folders that got their report
    std::vector<std::string> failed;    // sub-folders whose report failed
    bool stopped = false;
    bool merged = false;
};

// The directories job: a report in every sub-folder of `parent` (one level deep), then the
// question "Create merged data file?" and, on Yes, the merge. Sub-folders whose report
// failed are named in a warning before the question.
DirectoriesReport reportDirectories(JobHost& host, const std::string& parent, const ReportOptions& o);

// Appends every line of each sub-folder's report (names[1..], names[0] unused, as
// listSubdirectories returns them) to parent + "imageinf master list.txt". True when done.
bool mergeReports(JobHost& host, const std::string& parent, const std::vector<std::string>& names,
                  const std::string& reportName = kReportName);

// The merge job: merges the reports of every sub-folder of `parent`.
bool mergeReportsOfDirectories(JobHost& host, const std::string& parent);

// The directory chooser's instructions of the two directory jobs.
std::string reportDirectoriesInstruction();
std::string mergeReportsInstruction(const std::string& programTitle);
