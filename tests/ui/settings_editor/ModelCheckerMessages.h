// The warnings of Qt's model checker (QAbstractItemModelTester in its warning mode) while one
// object lives, so that a model the checker finds broken fails its test.
#pragma once

#include <QtGlobal>

#include <string>
#include <vector>

// Every warning of Qt's model checker while a test runs: a broken model shows as a failed test.
class ModelCheckerMessages {
public:
    ModelCheckerMessages() {
        messages().clear();
        m_previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
            if (type != QtDebugMsg && type != QtInfoMsg)
                messages().push_back(text.toStdString());
        });
    }
    ~ModelCheckerMessages() { qInstallMessageHandler(m_previous); }
    static std::vector<std::string>& messages() {
        static std::vector<std::string> all;
        return all;
    }

private:
    QtMessageHandler m_previous;
};
