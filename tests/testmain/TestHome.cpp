/*
 * Points TREMOLUX_HOME at a temporary folder while the object lives.
 */
#include "TestHome.h"

TestHome::TestHome()
    : m_previous(qgetenv("TREMOLUX_HOME"))
{
    qputenv("TREMOLUX_HOME", m_dir.path().toUtf8());
}

TestHome::~TestHome()
{
    qputenv("TREMOLUX_HOME", m_previous);
}
