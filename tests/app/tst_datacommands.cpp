#include "programrun.h"
#include "testdatabase.h"
#include "withnames.h"

#include "storage/database.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <functional>

#include <sys/stat.h>

namespace {

ProgramRun fenwo(const QStringList &arguments)
{
    return runProgram(QStringLiteral(FENWO_PROGRAM), arguments, 180000);
}

// What the sqlite3 program says about a file.
QString sqlite(const QString &path, const QString &sql)
{
    QProcess p;
    p.start(QStringLiteral("sqlite3"), {QStringLiteral("-batch"), path, sql});
    if (!p.waitForFinished(120000) || p.exitCode() != 0)
        qFatal("sqlite3 %s: %s", qPrintable(sql), p.readAllStandardError().constData());
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

QString shopFile(const QString &folder, const QString &sql = {})
{
    const QString path = QDir(folder).filePath(QStringLiteral("data.db"));
    Database::createFile(path);
    if (!sql.isEmpty())
        sqlite(path, sql);
    return path;
}

QString writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

qint64 sizeOf(const QString &path)
{
    return QFileInfo(path).size();
}

// Starts the program and kills it (SIGKILL, nothing runs after it) once
// `midway` holds; false when it ended before that.
bool killMidway(QProcess &process, const QStringList &arguments, const std::function<bool()> &midway)
{
    process.start(QStringLiteral(FENWO_PROGRAM), arguments);
    if (!process.waitForStarted())
        return false;
    QElapsedTimer clock;
    clock.start();
    while (process.state() == QProcess::Running && !midway() && clock.elapsed() < 60000)
        QThread::usleep(500);
    if (process.state() != QProcess::Running)
        return false;
    process.kill();
    process.waitForFinished();
    return true;
}

QByteArray bytesOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Read and write for the owner only.
constexpr QFile::Permissions kOwnerOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser;

QStringList filesIn(const QString &folder, const QString &pattern = QStringLiteral("*"))
{
    return QDir(folder).entryList({pattern}, QDir::Files | QDir::Hidden);
}

QString catalogue(const QString &data)
{
    return sqlite(data,
                  withNames("select group_concat({code} || '|' || {name} || '|' || ifnull({price}, ''), ';') "
                            "from (select * from {Catalogue} order by {code})"));
}

} // namespace

class TestDataCommands : public QObject
{
    Q_OBJECT

private slots:
    void importSaysWhatItDidAndExitsAccordingly()
    {
        QTemporaryDir dir;
        const QString data = shopFile(dir.path());
        const QString good = writeFile(dir.filePath(QStringLiteral("good.csv")),
                                       QStringLiteral("条码,名称,售价\n6901,可乐,3\n6902,雪碧,2.5\n").toUtf8());
        ProgramRun run = fenwo({QStringLiteral("--import-products"), good, QStringLiteral("--database"), data});
        QCOMPARE(run.exitCode, 0);
        QVERIFY2(run.out.contains(QStringLiteral("新增 2 个商品")), qPrintable(run.out));
        QVERIFY2(run.out.contains(QStringLiteral("UTF-8, separator 逗号")), qPrintable(run.out));

        // Bad rows: the rest is written, each bad row is named, and the exit code says so.
        const QString mixed = writeFile(dir.filePath(QStringLiteral("mixed.csv")),
                                        QStringLiteral("6901,可乐,3.5\n6903,,1\n6904,瓜子,2\n").toUtf8());
        const QString report = dir.filePath(QStringLiteral("report.csv"));
        run = fenwo({QStringLiteral("--import-products"), mixed, QStringLiteral("--database"), data,
                     QStringLiteral("--existing"), QStringLiteral("skip"), QStringLiteral("--bad-rows"), report});
        QCOMPARE(run.exitCode, 3);
        QVERIFY2(run.err.contains(QStringLiteral("line 2: 品名为空")), qPrintable(run.err));
        QVERIFY(QFile::exists(report));
        QCOMPARE(sqlite(data, withNames("select group_concat({code} || '=' || {price}, ' ') from "
                                             "(select * from {Catalogue} order by {code})")),
                 QStringLiteral("6901=3.0 6902=2.5 6904=2.0"));

        // Not a list at all, or a wrong choice: nothing written.
        QByteArray binary(2048, '\0');
        for (int i = 0; i < binary.size(); ++i)
            binary[i] = char(i * 31);
        run = fenwo({QStringLiteral("--import-products"), writeFile(dir.filePath(QStringLiteral("x.bin")), binary),
                     QStringLiteral("--database"), data});
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains(QStringLiteral("不是文本")), qPrintable(run.err));
        run = fenwo({QStringLiteral("--import-products"), good, QStringLiteral("--database"), data,
                     QStringLiteral("--existing"), QStringLiteral("replace")});
        QCOMPARE(run.exitCode, 2);
        QCOMPARE(sqlite(data, withNames("select count(*) from {Catalogue}")), QStringLiteral("3"));

        // Exports: written, or refused for a date that is none.
        const QString exported = dir.filePath(QStringLiteral("out.csv"));
        run = fenwo({QStringLiteral("--export-products"), exported, QStringLiteral("--database"), data});
        QCOMPARE(run.exitCode, 0);
        QVERIFY2(run.out.contains(QStringLiteral("wrote 3 products")), qPrintable(run.out));
        QCOMPARE(fenwo({QStringLiteral("--export-sales"), exported, QStringLiteral("--from"),
                        QStringLiteral("2026-13-01"), QStringLiteral("--database"), data}).exitCode,
                 1);
    }

    // The import is one transaction: killed part-way, the catalogue is as it was.
    void aKilledImportLeavesTheCatalogueAsItWas()
    {
        QTemporaryDir dir;
        const QString data = shopFile(dir.path(), withNames("insert into {Catalogue} ({code}, {name}, {price}) values "
                                                                 "('6900000000001', '原有一', 1), ('A2', '原有二', 2)"));
        QByteArray list("编码,品名,单价\n");
        for (int i = 0; i < 100000; ++i)
            list += QByteArray::number(6900000000000LL + i) + ",导入的商品" + QByteArray::number(i) + ",9.9\n";
        const QString csv = writeFile(dir.filePath(QStringLiteral("list.csv")), list);

        QProcess import;
        QVERIFY(killMidway(import, {QStringLiteral("--import-products"), csv, QStringLiteral("--database"), data},
                           [&] { return sizeOf(data + QStringLiteral("-wal")) > 1024 * 1024; }));
        QVERIFY(!import.readAllStandardOutput().contains("新增"));
        QCOMPARE(sqlite(data, QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));
        QCOMPARE(sqlite(data, withNames("select group_concat({code} || '|' || {name} || '|' || {price}, ';') from "
                                             "(select * from {Catalogue} order by {code})")),
                 QStringLiteral("6900000000001|原有一|1.0;A2|原有二|2.0"));

        // Run again to its end, it is all there.
        QCOMPARE(fenwo({QStringLiteral("--import-products"), csv, QStringLiteral("--database"), data}).exitCode, 0);
        QCOMPARE(sqlite(data, withNames("select count(*) from {Catalogue}")), QStringLiteral("100001"));
    }

    // Copies taken while another program sells hold whole sales only.
    void backupsTakenWhileSellingAreConsistent()
    {
        QTemporaryDir dir;
        const QString data = shopFile(dir.path(), withNames("insert into {Catalogue} ({code}, {name}, {price}) values "
                                                                 "('6901', '可乐', 3)"));
        QProcess writer;
        writer.start(QStringLiteral(SALE_WRITER), {data});
        QVERIFY(QTest::qWaitFor([&] { return writer.readAllStandardOutput().contains("sold 1"); }, 20000));

        const QString folder = dir.filePath(QStringLiteral("backups"));
        const QString recorded = withNames("select count(*) from {SalesRecord}");
        QStringList copies;
        for (int i = 0; i < 8; ++i) {
            const ProgramRun run = fenwo({QStringLiteral("--backup"), folder, QStringLiteral("--database"), data});
            QVERIFY2(run.exitCode == 0, qPrintable(run.err));
            copies << run.out.section(QStringLiteral("backed up to "), 1).trimmed();
            // The next copy is taken once another sale has been recorded since this one.
            const int copied = sqlite(copies.last(), recorded).toInt();
            QVERIFY(QTest::qWaitFor(
                [&] { return TestDatabase::rowsAt(data, recorded).value(0).value(0).toInt() > copied; }, 20000));
        }
        QVERIFY(writer.state() == QProcess::Running);
        writer.kill();
        writer.waitForFinished();

        int lastCount = -1;
        int differentStates = 0;
        for (const QString &copy : copies) {
            QVERIFY2(QFile::exists(copy), qPrintable(copy));
            QCOMPARE(sqlite(copy, QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));
            // Every receipt with all three of its lines, none with part of them.
            QCOMPARE(sqlite(copy, withNames("select count(*) from (select {receiptNumber} from {SalesRecord} "
                                                 "group by {receiptNumber} having count(*) <> 3)")),
                     QStringLiteral("0"));
            QVERIFY(sqlite(copy, withNames("select count(*) from {OpenSale}")).toInt() <= 3);
            const int count = sqlite(copy, recorded).toInt();
            QVERIFY(count >= lastCount);
            differentStates += count != lastCount;
            lastCount = count;
        }
        QVERIFY2(differentStates > 3, "the copies were not taken while sales were written");
    }

    // Killed at any moment, a restore leaves the old file whole; run again, it restores.
    void aKilledRestoreLeavesTheOldFileWhole()
    {
        QTemporaryDir dir;
        const QString data = shopFile(dir.path(), withNames("insert into {Catalogue} ({code}, {name}, {price}) values ('OLD', '旧', 1)"));
        QTemporaryDir source;
        const QString big = shopFile(source.path(), withNames(
            "insert into {Catalogue} ({code}, {name}, {price}) values ('NEW', '新', 1);"
            "with recursive n(i) as (select 1 union all select i + 1 from n where i < 200000) "
            "insert into {Catalogue} ({code}, {name}, {price}) select 'F' || i, hex(randomblob(60)), i from n;"));
        const QString restoring = data + QStringLiteral(".restoring");
        const QStringList arguments{QStringLiteral("--restore"), big, QStringLiteral("--database"), data};

        for (const qint64 written : {qint64(1), qint64(16) * 1024 * 1024}) {
            QProcess restore;
            QVERIFY(killMidway(restore, arguments, [&] { return sizeOf(restoring) >= written; }));
            QCOMPARE(sqlite(data, QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));
            QCOMPARE(sqlite(data, withNames("select group_concat({code}) from {Catalogue}")), QStringLiteral("OLD"));
        }

        const ProgramRun run = fenwo(arguments);
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        QVERIFY(!QFile::exists(restoring));
        QCOMPARE(sqlite(data, withNames("select count(*) from {Catalogue} where {code} in ('NEW', 'OLD')")),
                 QStringLiteral("1"));
        QCOMPARE(sqlite(data, withNames("select count(*) from {Catalogue}")), QStringLiteral("200001"));
        const QStringList aside = QDir(dir.filePath(QStringLiteral("backups")))
                                      .entryList({QStringLiteral("*-before-restore.db")}, QDir::Files);
        QCOMPARE(aside.size(), 1);
        QCOMPARE(sqlite(dir.filePath(QStringLiteral("backups/") + aside.first()),
                        withNames("select group_concat({code}) from {Catalogue}")),
                 QStringLiteral("OLD"));
    }

    // The shop's data, its copies and its exports are its owner's only, even
    // where the usual umask would let everyone read them.
    void everyFileMadeIsItsOwnersOnly()
    {
        const mode_t umaskBefore = ::umask(022);
        const auto restoreUmask = qScopeGuard([&] { ::umask(umaskBefore); });
        QTemporaryDir dir;
        const QString data = shopFile(dir.path(),
                                      withNames("insert into {Catalogue} ({code}, {name}, {price}) "
                                                "values ('OLD', '旧', 1)"));
        QTemporaryDir source;
        const QString good = shopFile(source.path(),
                                      withNames("insert into {Catalogue} ({code}, {name}, {price}) "
                                                "values ('NEW', '新', 1)"));
        const QString folder = dir.filePath(QStringLiteral("copies"));
        const QString sales = dir.filePath(QStringLiteral("sales.csv"));
        const QString products = dir.filePath(QStringLiteral("products.csv"));
        const QString payments = dir.filePath(QStringLiteral("payments.csv"));
        const QString report = dir.filePath(QStringLiteral("report.csv"));
        const QString list = writeFile(dir.filePath(QStringLiteral("list.csv")), "6901,可乐,3\n6902,,1\n");
        for (const QStringList &command :
             {QStringList{QStringLiteral("--backup"), folder},
              {QStringLiteral("--export-sales"), sales},
              {QStringLiteral("--export-products"), products},
              {QStringLiteral("--export-payments"), payments},
              {QStringLiteral("--import-products"), list, QStringLiteral("--bad-rows"), report},
              {QStringLiteral("--restore"), good}}) {
            const ProgramRun run = fenwo(command + QStringList{QStringLiteral("--database"), data});
            QVERIFY2(run.exitCode == 0 || run.exitCode == 3, qPrintable(run.err));
        }
        QCOMPARE(catalogue(data), QStringLiteral("NEW|新|1.0"));
        const QString backups = dir.filePath(QStringLiteral("backups"));
        const QString aside = QDir(backups).filePath(filesIn(backups).value(0));
        const QString copy = QDir(folder).filePath(filesIn(folder).value(0));
        for (const QString &file : {data, aside, copy, sales, products, payments, report})
            QVERIFY2(QFile::permissions(file) == kOwnerOnly, qPrintable(file));
        QVERIFY(!QFile::exists(data + QStringLiteral(".restoring")));
    }

    // Where an export or a report is to go is looked at first: the database
    // and any other database file are never written over, a file that is no
    // CSV of this program's only with --force.
    void exportsNeverWriteOverADatabase()
    {
        QTemporaryDir dir;
        const QString data = shopFile(dir.path(),
                                      withNames("insert into {Catalogue} ({code}, {name}, {price}) "
                                                "values ('6901', '可乐', 3)"));
        const QString other = dir.filePath(QStringLiteral("other.db"));
        Database::createFile(other);
        const QString link = dir.filePath(QStringLiteral("link.csv"));
        QVERIFY(QFile::link(data, link));
        const QByteArray dataBytes = bytesOf(data);
        const QByteArray otherBytes = bytesOf(other);
        const QString list = writeFile(dir.filePath(QStringLiteral("list.csv")), "6902,雪碧,2\n6903,,1\n");
        const QString db = QStringLiteral("--database");
        for (const QStringList &command :
             {QStringList{QStringLiteral("--export-products"), data},
              {QStringLiteral("--export-sales"), data},
              {QStringLiteral("--export-products"), data + QStringLiteral("-wal")},
              {QStringLiteral("--export-products"), link},
              {QStringLiteral("--export-sales"), other, QStringLiteral("--force")},
              {QStringLiteral("--export-payments"), data},
              {QStringLiteral("--export-payments"), other, QStringLiteral("--force")},
              {QStringLiteral("--import-products"), list, QStringLiteral("--bad-rows"), data}}) {
            const ProgramRun run = fenwo(command + QStringList{db, data});
            QVERIFY2(run.exitCode == 1, qPrintable(command.join(u' ') + run.out));
            QVERIFY2(run.err.contains(QStringLiteral("不能写到")), qPrintable(run.err));
        }
        QCOMPARE(bytesOf(data), dataBytes);
        QCOMPARE(bytesOf(other), otherBytes);
        QVERIFY(!QFile::exists(data + QStringLiteral("-wal")));
        QCOMPARE(catalogue(data), QStringLiteral("6901|可乐|3.0"));

        // A file of the shop's own is replaced only when told so; an export of ours is replaced.
        const QString notes = writeFile(dir.filePath(QStringLiteral("notes.csv")), "进货记录\n");
        ProgramRun run = fenwo({QStringLiteral("--export-products"), notes, db, data});
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains(QStringLiteral("--force")), qPrintable(run.err));
        QCOMPARE(bytesOf(notes), QByteArray("进货记录\n"));
        QCOMPARE(fenwo({QStringLiteral("--export-products"), notes, db, data, QStringLiteral("--force")}).exitCode, 0);
        QCOMPARE(fenwo({QStringLiteral("--export-products"), notes, db, data}).exitCode, 0);
        QVERIFY(bytesOf(notes).contains("6901,可乐,3"));
    }

    // A UTF-8 list with a row pasted in from elsewhere is read as UTF-8, that
    // row reported; a file mostly of bytes no encoding reads writes nothing.
    void aFewRowsThatAreNoUtf8AreReportedNotGarbled()
    {
        QTemporaryDir dir;
        const QString data = shopFile(dir.path());
        QByteArray list("编码,品名,单价\n");
        for (int i = 0; i < 5000; ++i) {
            list += "A" + QByteArray::number(i) + ",商品名称" + QByteArray::number(i) + ",1.5\n";
            if (i == 2500)
                list += "CAFE,Caf\xE9 cr\xE8me,2\n";   // cp1252, line 2503
        }
        const QString mixed = writeFile(dir.filePath(QStringLiteral("mixed.csv")), list);
        ProgramRun run = fenwo({QStringLiteral("--import-products"), mixed, QStringLiteral("--database"), data});
        QCOMPARE(run.exitCode, 3);
        QVERIFY2(run.out.contains(QStringLiteral("UTF-8")), qPrintable(run.out));
        QVERIFY2(run.err.contains(QStringLiteral("line 2503: 字节不是有效的 UTF-8")), qPrintable(run.err));
        QCOMPARE(sqlite(data, withNames("select count(*) from {Catalogue}")), QStringLiteral("5000"));
        QCOMPARE(sqlite(data, withNames("select {name} from {Catalogue} where {code} = 'A4999'")),
                 QStringLiteral("商品名称4999"));
        QCOMPARE(sqlite(data,
                        withNames("select count(*) from {Catalogue} where instr({name}, char(65533)) > 0 "
                                  "or {code} = 'CAFE'")),
                 QStringLiteral("0"));

        // Lines of bytes that read as nothing: refused before anything is written.
        QByteArray noise;
        for (int line = 0; line < 200; ++line)
            noise += QByteArray(20, char(0x80 + line % 2)) + ",\xFF\xFE\xFF," + QByteArray::number(line) + "\n";
        run = fenwo({QStringLiteral("--import-products"), writeFile(dir.filePath(QStringLiteral("noise.csv")), noise),
                     QStringLiteral("--database"), data});
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains(QStringLiteral("认不出来")), qPrintable(run.err));
        QCOMPARE(sqlite(data, withNames("select count(*) from {Catalogue}")), QStringLiteral("5000"));
    }

    // A data file damaged in its header, empty or of nothing but noise is
    // what a restore is for: it is kept aside byte for byte and replaced.
    void aDamagedOrEmptyDataFileIsRestored_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("header overwritten") << QByteArray("NOT A DATABASE").leftJustified(8192, '\x5A');
        QTest::newRow("zero bytes") << QByteArray();
        QTest::newRow("noise") << QByteArray(4096, '\xA5');
    }

    void aDamagedOrEmptyDataFileIsRestored()
    {
        QFETCH(QByteArray, bytes);
        QTemporaryDir dir;
        const QString data = writeFile(dir.filePath(QStringLiteral("data.db")), bytes);
        QFile::setPermissions(data, kOwnerOnly);
        QTemporaryDir source;
        const QString good = shopFile(source.path(),
                                      withNames("insert into {Catalogue} ({code}, {name}, {price}) "
                                                "values ('NEW', '新', 1)"));
        const ProgramRun run = fenwo({QStringLiteral("--restore"), good, QStringLiteral("--database"), data});
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        QCOMPARE(catalogue(data), QStringLiteral("NEW|新|1.0"));
        const QString folder = dir.filePath(QStringLiteral("backups"));
        const QStringList aside = filesIn(folder, QStringLiteral("*-before-restore.db"));
        QCOMPARE(aside.size(), 1);
        QCOMPARE(bytesOf(QDir(folder).filePath(aside.first())), bytes);
        QCOMPARE(QFile::permissions(QDir(folder).filePath(aside.first())), kOwnerOnly);
        QCOMPARE(filesIn(folder).size(), 1);
    }

    // Through a link to the data file, the file it points to is restored and the link stays.
    void aRestoreThroughALinkReplacesTheFileItPointsTo()
    {
        QTemporaryDir dir;
        const QString data = shopFile(dir.path(),
                                      withNames("insert into {Catalogue} ({code}, {name}, {price}) "
                                                "values ('OLD', '旧', 1)"));
        const QString link = dir.filePath(QStringLiteral("shop.db"));
        QVERIFY(QFile::link(data, link));
        QTemporaryDir source;
        const QString good = shopFile(source.path(),
                                      withNames("insert into {Catalogue} ({code}, {name}, {price}) "
                                                "values ('NEW', '新', 1)"));
        const ProgramRun run = fenwo({QStringLiteral("--restore"), good, QStringLiteral("--database"), link});
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        QVERIFY(QFileInfo(link).isSymLink());
        QCOMPARE(catalogue(data), QStringLiteral("NEW|新|1.0"));
    }

    // A backup killed part-way leaves a hidden partial file; the next backup
    // deletes it, and only whole copies are counted as copies.
    void killedBackupsLeaveNothingBehind()
    {
        QTemporaryDir dir;
        const QString data = shopFile(
            dir.path(),
            withNames(
                "with recursive n(i) as (select 1 union all select i + 1 from n where i < 200000) "
                "insert into {Catalogue} ({code}, {name}, {price}) select 'F' || i, hex(randomblob(60)), i from n;"));
        const QString folder = dir.filePath(QStringLiteral("copies"));
        const QStringList arguments{QStringLiteral("--backup"), folder, QStringLiteral("--database"), data};
        const auto partials = [&] { return filesIn(folder, QStringLiteral(".*.partial")); };
        for (int kill = 0; kill < 2; ++kill) {
            QProcess backup;
            const QStringList before = partials();
            QVERIFY(killMidway(backup, arguments, [&] {
                for (const QString &name : partials())
                    if (!before.contains(name) && sizeOf(QDir(folder).filePath(name)) > 1024 * 1024)
                        return true;
                return false;
            }));
        }
        QCOMPARE(partials().size(), 1);
        QVERIFY(filesIn(folder, QStringLiteral("*.db")).isEmpty());

        const ProgramRun run = fenwo(arguments);
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        QVERIFY2(filesIn(folder).size() == 1, qPrintable(filesIn(folder).join(u' ')));
        QCOMPARE(sqlite(QDir(folder).filePath(filesIn(folder).first()), withNames("select count(*) from {Catalogue}")),
                 QStringLiteral("200000"));
    }

    // A server's password is never printed, whichever way the address gives it.
    void aServerPasswordIsNeverShown_data()
    {
        QTest::addColumn<QString>("address");
        QTest::newRow("user:password@") << QStringLiteral("postgresql://kasse:SeCrEt1@127.0.0.1:1/shop");
        QTest::newRow("?password=") << QStringLiteral("postgresql://kasse@127.0.0.1:1/shop?password=SeCrEt1");
    }

    void aServerPasswordIsNeverShown()
    {
        QFETCH(QString, address);
        QTemporaryDir dir;
        const QString good = shopFile(dir.path());
        const QString csv = writeFile(dir.filePath(QStringLiteral("list.csv")), "6901,可乐,3\n");
        for (const QStringList &command :
             {QStringList{QStringLiteral("--restore"), good},
              {QStringLiteral("--backup"), dir.path()},
              {QStringLiteral("--export-products"), dir.filePath(QStringLiteral("out.csv"))},
              {QStringLiteral("--import-products"), csv},
              {QStringLiteral("--init-db"), address}}) {
            const ProgramRun run = fenwo(command + QStringList{QStringLiteral("--database"), address});
            QVERIFY2(run.exitCode != 0, qPrintable(command.first()));
            QVERIFY2(!(run.out + run.err).contains(QStringLiteral("SeCrEt1")), qPrintable(run.out + run.err));
        }
    }

    // What an export wrote comes back byte for byte; a row that two products
    // told apart by letter case both fit is reported, not applied to both.
    // Each payment a row under its receipt's date and time, by the method's
    // name; a sale recorded before payments were kept has none; dates choose
    // as for the sales lines.
    void paymentsAreExportedBesideTheSales_data()
    {
        QTest::addColumn<QStringList>("dates");
        QTest::addColumn<QStringList>("rows");
        const QString wechat = QStringLiteral("261205090000,1,2026-12-05,09:00,微信,20,0");
        const QString cash = QStringLiteral("261205090000,1,2026-12-05,09:00,现金,10,6.3");
        const QString refund = QStringLiteral("261206100000,2,2026-12-06,10:00,支付宝,-8.6,0");
        QTest::newRow("all") << QStringList{} << QStringList{wechat, cash, refund};
        QTest::newRow("one day") << QStringList{QStringLiteral("--from"), QStringLiteral("2026-12-05"),
                                                QStringLiteral("--to"), QStringLiteral("2026-12-05")}
                                 << QStringList{wechat, cash};
        QTest::newRow("from a day on") << QStringList{QStringLiteral("--from"), QStringLiteral("2026-12-06")}
                                       << QStringList{refund};
    }
    void paymentsAreExportedBesideTheSales()
    {
        QFETCH(QStringList, dates);
        QFETCH(QStringList, rows);
        QTemporaryDir dir;
        const QString data = shopFile(
            dir.path(),
            withNames("insert into {SalesRecord} ({code}, {name}, {quantity}, {price}, {amount}, {receiptNumber}, "
                      "{cashier}, {date}, {time}, {till}) values "
                      "('6901', '可乐', 1, 9.6, 9.6, '261205090000', '小王', '2026-12-05', '09:00', 1), "
                      "('6902', '面', 2, 7.05, 14.1, '261205090000', '小王', '2026-12-05', '09:01', 1), "
                      "('6901', '可乐', 1, 9.6, 9.6, '261205080000', '小王', '2026-12-05', '08:00', 1), "
                      "('6903', '茶', -1, 8.6, -8.6, '261206100000', '老李', '2026-12-06', '10:00', 2);")
                + QStringLiteral("insert into payments (receipt_number, till, method, amount, change_given) values "
                                 "('261205090000', 1, 2, '20', '0'), ('261205090000', 1, 1, '10', '6.3'), "
                                 "('261206100000', 2, 3, '-8.6', '0');"));
        const QString out = dir.filePath(QStringLiteral("payments.csv"));
        const ProgramRun run =
            fenwo(QStringList{QStringLiteral("--export-payments"), out} + dates + QStringList{QStringLiteral("--database"), data});
        QCOMPARE(run.exitCode, 0);
        QVERIFY2(run.out.contains(QStringLiteral("wrote %1 payments").arg(rows.size())), qPrintable(run.out));
        const QString header = QStringLiteral("单号,收银台,日期,时间,付款方式,金额,找零");
        QCOMPARE(bytesOf(out), QByteArray("\xEF\xBB\xBF")
                                   + ((QStringList{header} + rows).join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8());
        QCOMPARE(QFile::permissions(out), kOwnerOnly);
    }

    void anExportImportsBackAsItWas()
    {
        QTemporaryDir dir;
        const QString data = shopFile(
            dir.path(),
            withNames("insert into {Catalogue} ({code}, {name}, {price}) values "
                      "('F1', '''=1+1', 1), ('F2', '=SUM(A1)', 2), ('F3', 'two' || char(13, 10) || 'lines', 3), "
                      "('F4', ' blanks ', 4.25), ('F5', 'say \"hi\", ok', NULL), ('F6', '-', 6), ('F7', '''''@x', 7), "
                      "('F8', 'tab' || char(9) || 'in', 8)"));
        const QString exported = dir.filePath(QStringLiteral("out.csv"));
        QCOMPARE(fenwo({QStringLiteral("--export-products"), exported, QStringLiteral("--database"), data}).exitCode,
                 0);
        QTemporaryDir other;
        const QString copy = shopFile(other.path());
        const ProgramRun run =
            fenwo({QStringLiteral("--import-products"), exported, QStringLiteral("--database"), copy});
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        const QString hex =
            withNames("select group_concat({code} || ':' || hex({name}) || ':' || ifnull({price}, ''), ' ') "
                      "from (select * from {Catalogue} order by {code})");
        QCOMPARE(sqlite(copy, hex), sqlite(data, hex));

        // A file from before codes were told apart by letter case holds both "abc" and "ABC".
        QTemporaryDir old;
        const QString oldFile = shopFile(old.path(),
                                         QStringLiteral("drop index spinfo_code_unique;")
                                             + withNames("insert into {Catalogue} ({code}, {name}, {price}) "
                                                         "values ('abc', '小写', 1), ('ABC', '大写', 2)"));
        const QString one = writeFile(old.filePath(QStringLiteral("one.csv")), "abc,新名,9\n");
        const ProgramRun ambiguous =
            fenwo({QStringLiteral("--import-products"), one, QStringLiteral("--database"), oldFile});
        QCOMPARE(ambiguous.exitCode, 3);
        QVERIFY2(ambiguous.out.contains(QStringLiteral("更新 0 个")), qPrintable(ambiguous.out));
        QVERIFY2(ambiguous.err.contains(QStringLiteral("line 1: ")), qPrintable(ambiguous.err));
        QCOMPARE(catalogue(oldFile), QStringLiteral("ABC|大写|2.0;abc|小写|1.0"));
    }
};

QTEST_GUILESS_MAIN(TestDataCommands)
#include "tst_datacommands.moc"
