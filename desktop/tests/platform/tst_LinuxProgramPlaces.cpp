// Where a Linux system's programs are looked for: the folders in their order, the tools' own variables
// moving them, and nvm's default version read from nvm's aliases in a home folder made for each case.

#include <corvane/process/LinuxProgramPlaces.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace corvane;
using namespace Qt::Literals::StringLiterals;

// Registers both types with Qt's meta-type system, which QTest::addColumn needs before they can be
// columns of a data table.
Q_DECLARE_METATYPE(corvane::Environment)
Q_DECLARE_METATYPE(std::optional<QString>)

namespace {

// Lays out `entries` under `root`: "path=content" is a file, "path/" a folder.
void layOut(const QString& root, const QStringList& entries) {
    // Each entry is either a folder, made with mkpath, or a file whose missing parent folders are
    // made first, so entries may come in any order.
    for (const QString& entry : entries) {
        if (entry.endsWith(u'/')) {
            QVERIFY(QDir(root).mkpath(entry));
            continue;
        }
        const QString path = root + u'/' + entry.section(u'=', 0, 0);
        QVERIFY(QDir().mkpath(QFileInfo(path).path()));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The content is written exactly as given, trailing newline included
        // ("default=v20.9.0\n"), and "default=" leaves an empty file.
        file.write(entry.section(u'=', 1).toUtf8());
    }
}

// "v2.0.0" sits beside the v20 folders so that a prefix match would show, and "not-a-version"
// shows that a folder name that is no version is never chosen, not even as the newest.
const QStringList installed{u".nvm/versions/node/v2.0.0/"_s, u".nvm/versions/node/v20.9.0/"_s,
                            u".nvm/versions/node/v20.11.1/"_s, u".nvm/versions/node/v21.0.0/"_s,
                            u".nvm/versions/node/not-a-version/"_s};

} // namespace

class TestLinuxProgramPlaces : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void theFolders_data() {
        QTest::addColumn<Environment>("environment");
        QTest::addColumn<QStringList>("personal"); // "~" for the home folder
        // The expected order when no variable is set; the home folder is empty, so no nvm folder
        // appears among them.
        const QStringList usual{u"~/.npm-global/bin"_s, u"~/.volta/bin"_s,
                                u"~/.bun/bin"_s,        u"/home/linuxbrew/.linuxbrew/bin"_s,
                                u"~/.linuxbrew/bin"_s,  u"/snap/bin"_s};
        QTest::newRow("the usual places") << Environment{} << usual;
        // A trailing slash and a doubled slash are both expected to be cleaned away before "/bin"
        // is added.
        QTest::newRow("the tools' variables move them")
            << Environment{{u"NPM_CONFIG_PREFIX"_s, u"/opt/npm/"_s},
                           {u"VOLTA_HOME"_s, u"/opt/volta"_s},
                           {u"BUN_INSTALL"_s, u"/opt//bun"_s}}
            << QStringList{u"/opt/npm/bin"_s,     u"/opt/volta/bin"_s,
                           u"/opt/bun/bin"_s,     u"/home/linuxbrew/.linuxbrew/bin"_s,
                           u"~/.linuxbrew/bin"_s, u"/snap/bin"_s};
        QTest::newRow("relative or empty values are not folders")
            << Environment{{u"NPM_CONFIG_PREFIX"_s, u"npm"_s}, {u"VOLTA_HOME"_s, u""_s}} << usual;
    }
    // Every row gets a fresh empty home, so only the personal folders change between rows; the
    // tools, system and Android SDK lists must be the same each time.
    void theFolders() {
        QFETCH(Environment, environment);
        QFETCH(QStringList, personal);
        const QTemporaryDir home;
        const ProgramPlaces places = LinuxProgramPlaces::forUser(home.path(), environment);
        personal.replaceInStrings(u"~"_s, home.path());
        QCOMPARE(places.personal, personal);
        QCOMPARE(places.tools, QStringList{home.path() + u"/.local/bin"_s});
        QCOMPARE(places.system, (QStringList{u"/usr/local/bin"_s, u"/usr/bin"_s}));
        QCOMPARE(places.androidSdks, (QStringList{home.path() + u"/Android/Sdk"_s, u"/usr/lib/android-sdk"_s,
                                                  u"/opt/android-sdk"_s}));
        // None of the folders returned may contain "homebrew" or "Library".
        for (const QString& folder : places.folders())
            QVERIFY2(!folder.contains(u"homebrew"_s) && !folder.contains(u"Library"_s), qPrintable(folder));
    }

    void nvmsDefault_data() {
        QTest::addColumn<QStringList>("aliases");
        QTest::addColumn<std::optional<QString>>("version"); // the folder under versions/node
        const std::optional<QString> none;
        QTest::newRow("no default") << QStringList{} << none;
        // The trailing newline shows that the alias file is trimmed before use.
        QTest::newRow("a whole version")
            << QStringList{u"default=v20.9.0\n"_s} << std::optional(u"v20.9.0"_s);
        // "20" must pick v20.11.1 over v20.9.0, so the parts are compared as numbers (11 > 9); as
        // text, "v20.9.0" would sort after it.
        QTest::newRow("a major version: its newest")
            << QStringList{u"default=20"_s} << std::optional(u"v20.11.1"_s);
        QTest::newRow("with a v") << QStringList{u"default=v20"_s} << std::optional(u"v20.11.1"_s);
        QTest::newRow("a minor version") << QStringList{u"default=20.9"_s} << std::optional(u"v20.9.0"_s);
        QTest::newRow("2 is not 20") << QStringList{u"default=2"_s} << std::optional(u"v2.0.0"_s);
        QTest::newRow("node: the newest") << QStringList{u"default=node"_s} << std::optional(u"v21.0.0"_s);
        QTest::newRow("through nvm's LTS aliases")
            << QStringList{u"default=lts/*"_s, u"lts/*=lts/iron"_s, u"lts/iron=v20.11.1"_s}
            << std::optional(u"v20.11.1"_s);
        QTest::newRow("through an alias of the person's")
            << QStringList{u"default=work"_s, u"work=20.9"_s} << std::optional(u"v20.9.0"_s);
        QTest::newRow("a version not installed") << QStringList{u"default=18"_s} << none;
        QTest::newRow("an LTS nvm never named") << QStringList{u"default=lts/jod"_s} << none;
        // a → b → a must end with no version rather than running forever.
        QTest::newRow("aliases in a loop") << QStringList{u"default=a"_s, u"a=b"_s, u"b=a"_s} << none;
        // A target that climbs out of the versions folder finds nothing, even though a folder is
        // there.
        QTest::newRow("a way out of nvm's folder") << QStringList{u"default=../../versions"_s} << none;
        QTest::newRow("io.js") << QStringList{u"default=iojs"_s} << none;
        QTest::newRow("empty") << QStringList{u"default="_s} << none;
    }
    void nvmsDefault() {
        QFETCH(QStringList, aliases);
        QFETCH(std::optional<QString>, version);
        const QTemporaryDir home;
        layOut(home.path(), installed);
        layOut(home.path() + u"/.nvm/alias"_s, aliases);
        const QString versions = home.path() + u"/.nvm/versions/node/"_s;
        QCOMPARE(LinuxProgramPlaces::nvmDefaultFolder(home.path() + u"/.nvm"_s),
                 version ? std::optional(versions + *version + u"/bin"_s) : std::nullopt);
        // Its place among the person's folders: after npm's, before Volta's.
        const QStringList personal = LinuxProgramPlaces::forUser(home.path(), {}).personal;
        // Two truth values are compared: index 1 equals the version's bin folder exactly when a
        // version is expected, and forUser with no variables reads the same ~/.nvm.
        QCOMPARE(personal.at(1) == versions + version.value_or(QString()) + u"/bin"_s, version.has_value());
    }

    // nvm's own folder: NVM_DIR, else under XDG_CONFIG_HOME where its installer put it there, else ~/.nvm.
    void wherenvmIs_data() {
        QTest::addColumn<QStringList>("layout");
        QTest::addColumn<Environment>("environment"); // "~" for the home folder
        QTest::addColumn<QString>("found");
        // Each of the three nvm folders gives "20" as its default but holds a different v20
        // version, so the folder found shows which nvm was used.
        const QStringList twoNvms{u".nvm/alias/default=20"_s,       u".nvm/versions/node/v20.1.0/"_s,
                                  u"config/nvm/alias/default=20"_s, u"config/nvm/versions/node/v20.2.0/"_s,
                                  u"elsewhere/alias/default=20"_s,  u"elsewhere/versions/node/v20.3.0/"_s};
        QTest::newRow("~/.nvm") << twoNvms << Environment{} << u"~/.nvm/versions/node/v20.1.0/bin"_s;
        QTest::newRow("under XDG_CONFIG_HOME")
            << twoNvms << Environment{{u"XDG_CONFIG_HOME"_s, u"~/config"_s}}
            << u"~/config/nvm/versions/node/v20.2.0/bin"_s;
        // Only the ~/.nvm entries are laid out, so XDG_CONFIG_HOME points at a folder with no nvm
        // in it and ~/.nvm is used.
        QTest::newRow("XDG_CONFIG_HOME without nvm")
            << QStringList{twoNvms.mid(0, 2)} << Environment{{u"XDG_CONFIG_HOME"_s, u"~/config"_s}}
            << u"~/.nvm/versions/node/v20.1.0/bin"_s;
        QTest::newRow("NVM_DIR first")
            << twoNvms << Environment{{u"XDG_CONFIG_HOME"_s, u"~/config"_s}, {u"NVM_DIR"_s, u"~/elsewhere"_s}}
            << u"~/elsewhere/versions/node/v20.3.0/bin"_s;
    }
    void wherenvmIs() {
        QFETCH(QStringList, layout);
        QFETCH(Environment, environment);
        QFETCH(QString, found);
        const QTemporaryDir home;
        layOut(home.path(), layout);
        // Each "~" in the variables becomes the real home path before forUser reads them.
        for (auto value = environment.begin(); value != environment.end(); ++value)
            value.value().replace(u"~"_s, home.path());
        // Index 1 is nvm's place, right after npm's.
        QCOMPARE(LinuxProgramPlaces::forUser(home.path(), environment).personal.at(1),
                 found.replace(u"~"_s, home.path()));
    }
};

QTEST_GUILESS_MAIN(TestLinuxProgramPlaces)
#include "tst_LinuxProgramPlaces.moc"
