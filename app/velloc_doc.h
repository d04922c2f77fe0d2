// The application's document: the settings and options of a split and the outcome of the last
// run. Views read and write them here; the document never reads or writes a file of its own.
#pragma once

#include "engine/run/chapter_listing.h"
#include "engine/run/split_run.h"
#include "engine/run/split_settings.h"

#include <wx/docview.h>

#include <cstdint>

#include <optional>
#include <utility>

namespace velloc::app
{
// A file's size and modification time; none when it could not be read.
struct NovelStamp
{
    bool known = false;
    std::uint64_t size = 0;
    std::int64_t modified = 0; // milliseconds since 1970
    bool operator==(const NovelStamp& other) const
    {
        return known == other.known && size == other.size && modified == other.modified;
    }
    bool operator!=(const NovelStamp& other) const { return !(*this == other); }
};

// The stamp of the file at `path` now.
NovelStamp StampOf(const std::u16string& path);
} // namespace velloc::app

class CVellocDoc : public wxDocument
{
public:
    CVellocDoc() = default;

    // Clears the document's path and gives it the title "Pellago". The caption follows at the next
    // caption update. Called for a new document and again for each re-initialisation. The
    // settings, options and last outcome are kept: a new document shows the last run's path.
    bool OnNewDocument() override;

    // Takes the path, made full, as the settings' path (the novel to split) and the file's name
    // as the title, and nothing from the file's content, which is never opened.
    bool OpenAsFile(const wxString& path);

    // The document holds nothing that is saved, so there is nothing to save: it is never modified,
    // and saving writes no file (an empty document must never replace a file's content).
    bool Save() override { return true; }
    bool SaveAs() override { return true; }
    bool IsModified() const override { return false; }
    void Modify(bool) override {}

    // The settings of the last transfer from a view (empty strings and limit 0 before the first).
    const velloc::SplitSettings& GetSettings() const { return m_settings; }
    void SetSettings(const velloc::SplitSettings& settings) { m_settings = settings; }

    const velloc::SplitOptions& GetOptions() const { return m_options; }
    void SetOptions(const velloc::SplitOptions& options) { m_options = options; }

    // The outcome of the last run that ended without an error; none before the first.
    const std::optional<velloc::SplitOutcome>& GetLastOutcome() const { return m_lastOutcome; }
    void SetLastOutcome(const velloc::SplitOutcome& outcome) { m_lastOutcome = outcome; }

    // The chapters of the last preview, with the settings and options it was made with and the
    // list's completion text (empty when it gave none); no rows before the first. The preview's
    // view reads them here.
    const velloc::ChapterListing& GetListing() const { return m_listing; }
    const velloc::SplitSettings& GetListingSettings() const { return m_listingSettings; }
    const velloc::SplitOptions& GetListingOptions() const { return m_listingOptions; }
    const std::u16string& GetListingSummary() const { return m_listingSummary; }
    // The novel's size and modification time when the list was made: a split from the list
    // is refused when they differ (the ticks are line numbers).
    const velloc::app::NovelStamp& GetListingStamp() const { return m_listingStamp; }
    void SetListingStamp(const velloc::app::NovelStamp& stamp) { m_listingStamp = stamp; }
    void SetListing(velloc::ChapterListing listing, const velloc::SplitSettings& settings,
                    const velloc::SplitOptions& options, std::u16string summary)
    {
        m_listing = std::move(listing);
        m_listingSettings = settings;
        m_listingOptions = options;
        m_listingSummary = std::move(summary);
    }

private:
    velloc::SplitSettings m_settings;
    velloc::SplitOptions m_options;
    std::optional<velloc::SplitOutcome> m_lastOutcome;
    velloc::ChapterListing m_listing;
    velloc::SplitSettings m_listingSettings;
    velloc::SplitOptions m_listingOptions;
    std::u16string m_listingSummary;
    velloc::app::NovelStamp m_listingStamp;

    wxDECLARE_DYNAMIC_CLASS(CVellocDoc);
    wxDECLARE_NO_COPY_CLASS(CVellocDoc);
};
