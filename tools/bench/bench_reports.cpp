/*
 * Both reporters lean on the library's own: one lets the console reporter print its context and
 * may add a note after it, the other forwards each call to a reporter picked by format and
 * collects the output in a string. That string is a whole report only after Finalize, where the
 * JSON reporter closes its brackets.
 */
#include "bench/bench_reports.h"

#include "platform/standard_descriptors.h"

BenchReporter::BenchReporter()
    : ConsoleReporter(standardOutputIsTerminal() ? OO_ColorTabular : OO_Tabular) {}

bool BenchReporter::ReportContext(const Context& context) {
    // The context is written to a string first, so that it can be searched for the DEBUG banner.
    // The error stream must be put back before returning, as the string dies with this call.
    std::ostringstream text;
    std::ostream& errors = GetErrorStream();
    SetErrorStream(&text);
    const bool goOn = ConsoleReporter::ReportContext(context);
    SetErrorStream(&errors);
    errors << text.str();
    if (text.str().find("Library was built as DEBUG") != std::string::npos) {
        errors << "(That is the build of the Google Benchmark library that this system "
                  "provides. It does not affect the figures: the frame code timed here is "
                  "velmora's own, built in Release.)\n";
    }
    return goOn;
}

// The formats are those of --benchmark_out_format, checked with the command line.
KeptReport::KeptReport(const std::string& format) {
    if (format == "console") {
        formatted =
            std::make_unique<benchmark::ConsoleReporter>(benchmark::ConsoleReporter::OO_None);
    } else if (format == "csv") {
// The library marks its CSV reporter as going away, yet --benchmark_out_format still offers it.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
        formatted = std::make_unique<benchmark::CSVReporter>();
#pragma GCC diagnostic pop
    } else {
        formatted = std::make_unique<benchmark::JSONReporter>();
    }
    formatted->SetOutputStream(&text);
    formatted->SetErrorStream(&text);
}

bool KeptReport::ReportContext(const Context& context) { return formatted->ReportContext(context); }

void KeptReport::ReportRuns(const std::vector<Run>& runs) { formatted->ReportRuns(runs); }

void KeptReport::Finalize() { formatted->Finalize(); }
