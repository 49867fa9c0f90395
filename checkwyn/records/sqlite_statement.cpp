/*
 * Owns one sqlite3_stmt and finalises it on destruction, on move assignment and when preparing
 * fails.
 */
#include "checkwyn/records/sqlite_statement.h"

#include <sqlite3.h>

#include <utility>

CStatement::CStatement(sqlite3* db, const std::string& sql)
{
    // The length given includes the terminating nul. On failure the handle is left null, so
    // Ready() is false.
    if (sqlite3_prepare_v2(db, sql.c_str(), int(sql.size()) + 1, &m_pStatement, nullptr) != SQLITE_OK)
        Finalize();
}

CStatement::~CStatement()
{
    Finalize();
}

// The source is left null, so its destructor finalises nothing.
CStatement::CStatement(CStatement&& other) noexcept : m_pStatement(std::exchange(other.m_pStatement, nullptr)) {}

CStatement& CStatement::operator=(CStatement&& other) noexcept
{
    if (this != &other) {
        Finalize();
        m_pStatement = std::exchange(other.m_pStatement, nullptr);
    }
    return *this;
}

void CStatement::Reset()
{
    if (!m_pStatement)
        return;
    sqlite3_reset(m_pStatement);
    sqlite3_clear_bindings(m_pStatement);
}

void CStatement::Finalize()
{
    sqlite3_finalize(m_pStatement);
    m_pStatement = nullptr;
}
