// The files the page keeps: IndexedDB for the page's folder, the Web Locks API
// between tabs, and a word to the other tabs after every change (page/kept.js).
//
// One database per page folder ("duanzu:/folder/"), two copies of the page on one
// origin keeping their own, with one object store of files by name; each operation
// is one transaction, waited for with Asyncify like a modal box (see web_ui.h): the
// handler that asked is suspended until the browser has answered. The first lock a
// page takes moves a history kept by the page's localStorage version into the
// database, and the first change asks the browser to keep the storage
// (navigator.storage.persist()). Nothing is read before a window asks.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "window/port.h"

class WebKeptFiles : public KeptFiles {
  public:
    std::string Where() const override;
    // navigator.locks on a name of the page's folder, waited for at most about 10
    // seconds; a tab that ends (closed, reloaded, killed) lets go of it at once.
    // Without the Web Locks API (a page served without HTTPS from another host)
    // the page takes no lock between tabs.
    std::unique_ptr<Lock> TakeLock() override;
    std::vector<std::string> Names() override;
    std::optional<std::string> Read(std::string_view name) override;
    void Replace(std::string_view name, std::string_view bytes) override;
    void Rename(std::string_view from, std::string_view to) override;
    void Remove(std::string_view name) override;
};
