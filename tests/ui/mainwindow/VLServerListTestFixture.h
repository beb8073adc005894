// A started server list with stored computers, its view model and a computer-list model over the
// "All computers" group: what the computer-list tests share.
#pragma once

#include "../../model/ServerListFixture.h"
#include "entries/RFBSettings.h"
#include "mainwindow/VLServerListModel.h"
#include "mainwindow/VLServerListView.h"
#include "system/KLocalize.h"

#include <QFont>
#include <QSize>

#include <memory>
#include <ostream>

inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

inline QString qtext(KString* string) { return string ? qStringFromKString(string) : QString(); }

class VLServerListTestFixture : public ServerListFixture {
protected:
    void SetUp() override {
        ServerListFixture::SetUp();
        if (HasFatalFailure())
            return;
        listView = kNew<VLServerListView>(list.get());
    }
    void TearDown() override {
        model.reset();
        if (listView)
            listView->detach();
        listView = nullptr;
        ServerListFixture::TearDown();
    }

    // count VNC entries named "Computer 1" ... at 10.0.<n / 250>.<n % 250 + 1>.
    void storeComputers(int count) {
        for (int i = 1; i <= count; ++i) {
            const std::string name = "Computer " + std::to_string(i);
            const std::string address = "10.0." + std::to_string(i / 250) + "." + std::to_string(i % 250 + 1);
            save("connectionTypeVNC", name.c_str(), address.c_str());
        }
    }

    // The model over "All computers", laid out as the server page lays it out.
    VLServerListModel* makeModel(int mode = VLServerListModel::ListMode) {
        listView->rebuildSections();
        model = std::make_unique<VLServerListModel>(listView.get());
        QFont font;
        font.setPixelSize(12);
        model->setFonts(font, font);
        model->setListNameReservedWidths(221, 153);
        model->setGridNameReservedWidths(64, 32);
        model->setGridAddressReservedWidths(32, 52, 78, 98);
        model->setProtocolSpacing(6);
        model->setProtocolsGap(10);
        model->setColumnCount(3);
        model->setViewportWidth(600);
        model->setViewMode(mode);
        model->setCellSize(mode == VLServerListModel::GridMode ? QSize(190, 195) : QSize(600, 80));
        model->selectScanner(list->allServersScanner());
        return model.get();
    }

    // The names of the cells in model order.
    QStringList names() const {
        QStringList result;
        for (int i = 0; i < model->cellCount(); ++i)
            result << model->cellAt(i).value(kVLServerListCellDataName).toString();
        return result;
    }

    int positionOf(const QString& name) const { return names().indexOf(name); }

    KSmartPtr<VLServerListView> listView;
    std::unique_ptr<VLServerListModel> model;
};
