#pragma once

#include <QString>
#include <QStringList>

namespace corvane {

// Where a platform's programs live beyond the search path a desktop session starts with. The platform
// layer fills it for its own system; the locators keep the order in which they search it.
struct ProgramPlaces {
    // Where agents' own installers put them: always on the server's search path, after node's folder.
    QStringList tools;
    // Folders of programs a person installed for themselves (version managers, their own package
    // managers), each once: searched for node, and added to the programs' search path where they exist
    // when the login shell did not answer.
    QStringList personal;
    // The system's own program folders, searched last.
    QStringList system;
    // Android SDKs in their usual places, searched after those the environment names.
    QStringList androidSdks;

    // Every folder a program is looked for in, in the order looked.
    QStringList folders() const { return tools + personal + system; }
    // The program `name` in each of `folders()`.
    QStringList candidatesFor(QStringView name) const;

    bool operator==(const ProgramPlaces&) const = default;
};

} // namespace corvane
