#include "devicefile.h"
#include "programrun.h"
#include "testdatabase.h"
#include "withnames.h"

#include "receipt/receiptprinter.h"
#include "reports/dayend.h"
#include "storage/database.h"
#include "storage/stockledger.h"
#include "storage/tables.h"

#include <QDir>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

namespace {

ProgramRun fenwo(const QStringList &arguments,
                 const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment())
{
    return runProgram(QStringLiteral(FENWO_PROGRAM), arguments, 60000, environment);
}

// The options of a help text and their descriptions, each on one line;
// Qt's own help options left out.
QMap<QString, QString> describedOptions(const QString &help)
{
    QMap<QString, QString> options;
    QString current;
    bool inOptions = false;
    for (const QString &line : help.split(QLatin1Char('\n'))) {
        if (line == QLatin1String("Options:")) {
            inOptions = true;
        } else if (!inOptions || line.trimmed().isEmpty()) {
            inOptions = inOptions && !line.trimmed().isEmpty();
        } else if (line.startsWith(QLatin1String("  -"))) {
            // "  --name <value>   Description …", or "  -h, --help …".
            const QStringList words = line.simplified().split(QLatin1Char(' '));
            qsizetype names = 0;
            while (names < words.size() && QStringLiteral("-<").contains(words[names].front()))
                ++names;
            current = QString(words.first()).remove(QLatin1Char(','));
            options[current] = words.mid(names).join(QLatin1Char(' '));
        } else {
            options[current] += QLatin1Char(' ') + line.trimmed();
        }
    }
    options.remove(QStringLiteral("-h"));
    options.remove(QStringLiteral("--help-all"));
    return options;
}

} // namespace

// The work for scripts, run as the real program is run.
class TestHeadless : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDatabase> file;

private slots:
    void init()
    {
        file = std::make_unique<TestDatabase>();
        file->setSettings(QStringLiteral("小王"), QStringLiteral("好邻居"), QString());
        file->addRecordLine(QStringLiteral("261206091500"), QStringLiteral("小王"), QStringLiteral("2026-12-06"),
                            QStringLiteral("09:15"), QStringLiteral("可口可乐"), 2, 0.1);
        file->addRecordLine(QStringLiteral("261206091500"), QStringLiteral("小王"), QStringLiteral("2026-12-06"),
                            QStringLiteral("09:15"), QStringLiteral("面包"), 1, 0.2);
        file->addRecordLine(QStringLiteral("261207091500"), QStringLiteral("老李"), QStringLiteral("2026-12-07"),
                            QStringLiteral("09:15"), QStringLiteral("面包"), 1, 12.5);
    }
    void cleanup() { file.reset(); }

    void aReportIsPrintedAsText()
    {
        ProgramRun r = fenwo({QStringLiteral("--report"), QStringLiteral("2026-12-06"), QStringLiteral("2026-12-07"),
                          QStringLiteral("--database"), file->path()});
        QCOMPARE(r.exitCode, 0);
        const QStringList lines = r.out.split(QLatin1Char('\n'));
        QCOMPARE(lines.value(0), QStringLiteral("销售报表\t2026-12-06\t2026-12-07"));
        for (const char *line : {"小票数\t2", "行数\t3", "件数\t4", "营业额\t12.8", "客单价\t6.4",
                                 "首笔\t2026-12-06 09:15", "小王\t1\t2\t3\t0.3", "2026-12-07\t1\t1\t1\t12.5"})
            QVERIFY2(lines.contains(QString::fromUtf8(line)), line);

        r = fenwo({QStringLiteral("--report"), QStringLiteral("2026-12-06"), QStringLiteral("2026-12-06"),
                   QStringLiteral("--cashier"), QStringLiteral("小王"), QStringLiteral("--database"), file->path()});
        QCOMPARE(r.exitCode, 0);
        QVERIFY(r.out.contains(QStringLiteral("\n营业额\t0.3\n")));
        QVERIFY(r.out.contains(QStringLiteral("\n收银员\t小王\n")));
    }

    // The stock check as a script runs it: a product whose kept figure was
    // spoilt by hand is named, and the exit code tells.
    void checkStockNamesAProductWhoseFigureDiffers()
    {
        file->addProduct(QStringLiteral("6901"), QStringLiteral("可乐"), 3);
        {
            Database db;
            db.open(file->path());
            StockLedger::record(db, StockKind::Received, {{QStringLiteral("6901"), QStringLiteral("12"), QStringLiteral("2.5")}},
                                QStringLiteral("批发部"), QStringLiteral("老板"));
        }
        ProgramRun r = fenwo({QStringLiteral("--check-stock"), QStringLiteral("--database"), file->path()});
        QCOMPARE(r.exitCode, 0);
        QVERIFY2(r.out.contains(QStringLiteral("核对了 1 种商品的库存，全部相符")), qPrintable(r.out));

        file->exec(withNames("update {StockLevels} set {onHand} = 11500"));
        r = fenwo({QStringLiteral("--check-stock"), QStringLiteral("--database"), file->path()});
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.out.contains(QStringLiteral("6901: 库存数 11.5，流水合计 12")), qPrintable(r.out));
        QVERIFY2(r.out.contains(QStringLiteral("1 种不符")), qPrintable(r.out));
    }

    // A record written by another tool: a name with a tab and a line break,
    // an amount that is no number, times that are empty or malformed. Every
    // row keeps its fields, the bad amount counts 0 with a warning naming its
    // line, and the hours add up to the lines.
    void aRecordFromAnotherToolIsReportedWhole()
    {
        file->addRecordLine(QStringLiteral("261206100000"), QStringLiteral("小王"), QStringLiteral("2026-12-06"),
                            QString(), QStringLiteral("面\t包\n大"), 1, 2);
        file->addRecordLine(QStringLiteral("261206100100"), QStringLiteral("小王"), QStringLiteral("2026-12-06"),
                            QStringLiteral("早上"), QStringLiteral("牛奶"), 1, 3);
        file->exec(withNames("update {SalesRecord} set {amount} = 'abc' where {receiptNumber} = '261206100100'"));
        const ProgramRun r = fenwo({QStringLiteral("--report"), QStringLiteral("2026-12-06"), QStringLiteral("2026-12-06"),
                                    QStringLiteral("--database"), file->path()});
        QCOMPARE(r.exitCode, 0);
        QVERIFY2(r.err.contains(QStringLiteral("单号 261206100100")) && r.err.contains(QStringLiteral("abc")),
                 qPrintable(r.err));
        const QStringList lines = r.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QVERIFY2(lines.contains(QStringLiteral("营业额\t2.3")), qPrintable(r.out));
        QVERIFY2(lines.contains(QStringLiteral("1\t69\t面\\t包\\n大\t1\t2\t1")), qPrintable(r.out));
        // 按小时: 09 with two lines, and the two whose time is unknown.
        const qsizetype hours = lines.indexOf(QStringLiteral("按小时"));
        QCOMPARE(lines.value(hours + 2), QStringLiteral("09\t1\t2\t3\t0.3"));
        QCOMPARE(lines.value(hours + 3), QStringLiteral("未知\t2\t2\t2\t2"));
        for (const QString &line : lines)
            QVERIFY2(line.count(QLatin1Char('\t')) <= 5, qPrintable(line));
    }

    void badDatesAreRefused_data()
    {
        QTest::addColumn<QStringList>("dates");
        QTest::addColumn<QString>("named");
        QTest::newRow("no month 13") << QStringList{QStringLiteral("2026-13-01"), QStringLiteral("2026-12-31")} << QStringLiteral("2026-13-01");
        QTest::newRow("day first") << QStringList{QStringLiteral("2026-12-01"), QStringLiteral("31.12.2026")} << QStringLiteral("31.12.2026");
        QTest::newRow("backwards") << QStringList{QStringLiteral("2026-12-07"), QStringLiteral("2026-12-06")} << QStringLiteral("after");
        QTest::newRow("one date") << QStringList{QStringLiteral("2026-12-07")} << QStringLiteral("two dates");
    }
    void badDatesAreRefused()
    {
        QFETCH(QStringList, dates);
        QFETCH(QString, named);
        const ProgramRun r = fenwo(QStringList{QStringLiteral("--report")} + dates + QStringList{QStringLiteral("--database"), file->path()});
        QCOMPARE(r.exitCode, 2);
        QVERIFY2(r.err.contains(named), qPrintable(r.err));
        QVERIFY(r.out.isEmpty());
    }

    // --till is the till a run is for; the report counts its sales only.
    void aReportOfOneTill_data()
    {
        QTest::addColumn<QString>("till");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("said");
        QTest::newRow("the till that sold") << "1" << 0 << "\n营业额\t12.8\n";
        QTest::newRow("a till that sold nothing") << "2" << 0 << "\n小票数\t0\n";
        QTest::newRow("no such till") << "0" << 2 << "--till takes a till number from 1 to 999";
    }
    void aReportOfOneTill()
    {
        QFETCH(QString, till);
        QFETCH(int, exitCode);
        QFETCH(QString, said);
        const ProgramRun r = fenwo({QStringLiteral("--report"), QStringLiteral("2026-12-06"), QStringLiteral("2026-12-07"),
                                QStringLiteral("--till"), till, QStringLiteral("--database"), file->path()});
        QCOMPARE(r.exitCode, exitCode);
        QVERIFY2((exitCode == 0 ? r.out : r.err).contains(said), qPrintable(r.out + r.err));
    }

    void aReceiptIsPrintedAgainWithoutAWindow()
    {
        QTemporaryDir out;
        ProgramRun r = fenwo({QStringLiteral("--reprint"), QStringLiteral("261206091500"), QStringLiteral("--printer"),
                          QStringLiteral("pdf:") + out.path(), QStringLiteral("--database"), file->path()});
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(QDir(out.path()).entryList({QStringLiteral("*.pdf")}, QDir::Files).size(), 1);
        QCOMPARE(file->count(Tables::SalesRecord::table), 3);

        r = fenwo({QStringLiteral("--reprint"), QStringLiteral("999"), QStringLiteral("--printer"),
                   QStringLiteral("pdf:") + out.path(), QStringLiteral("--database"), file->path()});
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.err.contains(QStringLiteral("999")), qPrintable(r.err));
        QCOMPARE(QDir(out.path()).entryList({QStringLiteral("*.pdf")}, QDir::Files).size(), 1);
    }

    // A reprint reads the receipt printer's options as the cashier screen does;
    // a file to collect the bytes in is made when only the file is missing.
    void aReprintSendsTheEncodingAsked()
    {
        file->addRecordLine(QStringLiteral("261208100000"), QStringLiteral("小王"), QStringLiteral("2026-12-08"),
                            QStringLiteral("10:00"), QStringLiteral(u"𠮷祥食品"), 1, 3);
        QTemporaryDir out;
        const QString device = out.filePath(QStringLiteral("receipts.bin"));
        const ProgramRun r = fenwo({QStringLiteral("--reprint"), QStringLiteral("261208100000"), QStringLiteral("--printer"),
                                QStringLiteral("escpos:") + device, QStringLiteral("--encoding"),
                                QStringLiteral("gb18030"), QStringLiteral("--database"), file->path()});
        QCOMPARE(r.exitCode, 0);
        QVERIFY(readFile(device).contains("\x95\x34\xB2\x35\xCF\xE9"));
    }

    // A past Z report comes out of --reprint-z byte for byte as it was
    // first printed; a number no Z report has is refused.
    void aZReportIsPrintedAgainWithoutAWindow()
    {
        QTemporaryDir out;
        const QString first = makeDevice(out, QStringLiteral("z"));
        {
            Database db;
            db.open(file->path());
            const auto printer = ReceiptPrinter::create(QStringLiteral("escpos:") + first, QStringLiteral("80"));
            DayEnd(db).closeDay(ReportRange::preset(ReportRange::Preset::Today, QDate(2026, 12, 7)),
                                QStringLiteral("13"), *printer);
        }
        const QString again = makeDevice(out, QStringLiteral("again"));
        ProgramRun r = fenwo({QStringLiteral("--reprint-z"), QStringLiteral("1"), QStringLiteral("--printer"),
                              QStringLiteral("escpos:") + again, QStringLiteral("--paper"), QStringLiteral("80"),
                              QStringLiteral("--database"), file->path()});
        QCOMPARE(r.exitCode, 0);
        QVERIFY(readFile(first).size() > 200);
        QCOMPARE(readFile(again), readFile(first));

        r = fenwo({QStringLiteral("--reprint-z"), QStringLiteral("2"), QStringLiteral("--printer"),
                   QStringLiteral("escpos:") + again, QStringLiteral("--database"), file->path()});
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.err.contains(QStringLiteral("No.2")), qPrintable(r.err));
    }

    // However the password is written into an address, no output shows it.
    void aPasswordInTheAddressIsNeverPrinted_data()
    {
        QTest::addColumn<QString>("address");
        QTest::newRow("in the address") << "postgresql://kasse:geheim@127.0.0.1:1/shop";
        QTest::newRow("in the query") << "postgresql://kasse@127.0.0.1:1/shop?password=geheim";
        QTest::newRow("with a semicolon") << "postgresql://kasse@127.0.0.1:1/shop?password=ge%3Bheim";
        QTest::newRow("in a bad address") << "postgresql://kasse:geheim@127.0.0.1:1";
    }
    void aPasswordInTheAddressIsNeverPrinted()
    {
        QFETCH(QString, address);
        const ProgramRun r = fenwo({QStringLiteral("--init-db"), address});
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(!(r.out + r.err).contains(QStringLiteral("heim")), qPrintable(r.out + r.err));
        QVERIFY(!r.err.isEmpty());
    }

    // Help is read in a terminal, where there may be no screen at all.
    void theHelpNeedsNoScreen()
    {
        QProcessEnvironment bare = QProcessEnvironment::systemEnvironment();
        for (const char *name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
            bare.remove(QString::fromLatin1(name));
        const ProgramRun r = fenwo({QStringLiteral("--help")}, bare);
        QCOMPARE(r.exitCode, 0);
        const QMap<QString, QString> options = describedOptions(r.out);
        QCOMPARE(options.keys(), (QStringList{QStringLiteral("--database"), QStringLiteral("--drawer"),
                                              QStringLiteral("--encoding"), QStringLiteral("--paper"),
                                              QStringLiteral("--printer"), QStringLiteral("--scale-codes"),
                                              QStringLiteral("--till")}));
        QVERIFY(r.out.contains(QStringLiteral("--help-commands")));
    }

    // Each option has one description: the cashier screen's help, the
    // commands' help and the manual page give the same words, and the README
    // names every option.
    void everyOptionIsDescribedAlikeEverywhere()
    {
        const ProgramRun commands = fenwo({QStringLiteral("--help-commands")});
        QCOMPARE(commands.exitCode, 0);
        const QMap<QString, QString> all = describedOptions(commands.out);
        QVERIFY2(all.size() >= 20, qPrintable(commands.out));
        const QMap<QString, QString> cashierScreen = describedOptions(fenwo({QStringLiteral("--help")}).out);
        for (auto o = cashierScreen.begin(); o != cashierScreen.end(); ++o)
            QCOMPARE(o.value(), all.value(o.key()));

        const QString page = QString::fromUtf8(readFile(QStringLiteral(FENWO_MANUAL_PAGE)));
        QStringList text;
        for (const QString &line : page.split(QLatin1Char('\n'))) {
            if (!line.startsWith(QLatin1Char('.')))
                text << line;
        }
        const QString manual =
            text.join(QLatin1Char(' ')).replace(QStringLiteral("\\-"), QStringLiteral("-")).simplified();
        const QString readme = QString::fromUtf8(readFile(QStringLiteral(FENWO_README)));
        for (auto o = all.begin(); o != all.end(); ++o) {
            // The heading of its paragraph: ".BI \-\-name" or ".B \-\-name".
            QString heading = o.key();
            heading.replace(QLatin1Char('-'), QStringLiteral("\\-"));
            const QRegularExpression headed(QStringLiteral("^\\.BI? ") + QRegularExpression::escape(heading)
                                                + QStringLiteral("( |$)"),
                                            QRegularExpression::MultilineOption);
            QVERIFY2(headed.match(page).hasMatch(), qPrintable(o.key()));
            QVERIFY2(manual.contains(o.value()), qPrintable(o.key() + QStringLiteral(": ") + o.value()));
            const QRegularExpression named(QRegularExpression::escape(o.key()) + QStringLiteral("(?![-\\w])"));
            QVERIFY2(named.match(readme).hasMatch(), qPrintable(o.key()));
        }
    }
};

QTEST_GUILESS_MAIN(TestHeadless)
#include "tst_headless.moc"
