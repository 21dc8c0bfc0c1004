/*
 * A closed set of reasons a launch plan can't be made, held in a variant with member-wise equality
 * so results can be compared directly; message() words each case for the person.
 */
#pragma once

#include <QString>
#include <QStringList>

#include <concepts>
#include <variant>

namespace corvane {

// Why no launch plan could be made, in words for the person.
class PlanBuildError {
public:
    struct ServerNotBuilt {
        QString path;
        bool operator==(const ServerNotBuilt&) const = default;
    };
    struct BundledServerDamaged {
        QString path;
        bool operator==(const BundledServerDamaged&) const = default;
    };
    struct NoRepoRoot {
        bool operator==(const NoRepoRoot&) const = default;
    };
    struct NodeNotFound {
        QStringList looked;
        bool operator==(const NodeNotFound&) const = default;
    };
    using Case = std::variant<ServerNotBuilt, BundledServerDamaged, NoRepoRoot, NodeNotFound>;

    // Implicit from any case type, so PlanBuilder can return
    // std::unexpected(PlanBuildError::NoRepoRoot{}) directly; the requires clause keeps types that
    // are not cases out.
    template <typename Kind>
    requires std::constructible_from<Case, Kind> PlanBuildError(Kind kind)
        : m_case(std::move(kind)) {}

    // Lets callers visit or std::get the case themselves.
    const Case& value() const { return m_case; }
    QString message() const;

    bool operator==(const PlanBuildError&) const = default;

private:
    Case m_case;
};

} // namespace corvane
