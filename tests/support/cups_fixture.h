#pragma once
// A private print server for printing tests: its own cupsd on a Unix socket
// in a temp folder, with one raw queue whose backend writes each job to a
// file. Nothing of the machine's printing is touched. Free of GoogleTest,
// so the printing benchmark uses it too.
//
//   testsupport::PrivateCups cups;            // CUPS_SERVER points at it
//   ASSERT_TRUE(cups.Ok()) << cups.Error();
//   ... print ...
//   auto jobs = cups.WaitForJobs(2, 10000);   // job1.pdf, job2.pdf ...

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <vector>

namespace testsupport {

struct PrintedJob {
  int id = 0;
  QString pdf;      // the document as the queue received it
  QString title;    // the job's title
  int copies = 0;   // as the backend was asked to make them
  QString options;  // the job's options, space separated
};

class PrivateCups {
 public:
  // Starts the server, adds the queue as the default destination and sets
  // CUPS_SERVER for this process and the programs it starts.
  PrivateCups();
  // Ends the server by its process id and restores CUPS_SERVER.
  ~PrivateCups();
  PrivateCups(const PrivateCups&) = delete;
  PrivateCups& operator=(const PrivateCups&) = delete;

  bool Ok() const { return error_.isEmpty(); }
  const QString& Error() const { return error_; }
  QString Socket() const;
  QString QueueName() const { return QStringLiteral("pelmaron-test"); }

  // The queue refuses new jobs (or takes them again).
  bool SetAccepting(bool accepting);
  // Jobs written so far, in id order.
  std::vector<PrintedJob> Jobs() const;
  // Waits until at least n jobs are written (or the time is up).
  std::vector<PrintedJob> WaitForJobs(int n, int timeoutMs) const;
  // Removes the written jobs, so the next test counts from none.
  void ClearJobs();

 private:
  bool Run(const QString& program, const QStringList& args);
  QTemporaryDir dir_;
  QString root_;
  qint64 pid_ = 0;
  QByteArray savedServer_;
  bool hadServer_ = false;
  QString error_;
};

}  // namespace testsupport
