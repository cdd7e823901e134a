#include "docview/service_opener.h"

#include "service/reader_tool.h"

namespace docview {

namespace {

class ServiceOpener : public DocumentOpener {
public:
    ServiceOpener() : delegate_(std::make_shared<service::readerToolDelegate>()) {
        // "Off the net" with no usable cache, or a failed description
        // request. The opener's own unreachable notice is not a failure: it
        // goes on to the cache folder after it.
        delegate_->OfftheNet = [this] {
            if (failed)
                failed();
        };
        delegate_->OpenFailed = [this] {
            if (failed)
                failed();
        };
        tool_.setDelegate(delegate_);
    }
    void httpMessage(const QString& code, DoneBlock done) override { tool_.httpMessage(code, std::move(done)); }
    void httpMessageWithPath(const QString& path, DoneBlock done) override {
        tool_.httpMessageWithPath(path, std::move(done));
    }

private:
    std::shared_ptr<service::readerToolDelegate> delegate_;
    service::readerTool tool_;
};

}  // namespace

std::unique_ptr<DocumentOpener> makeServiceOpener() { return std::make_unique<ServiceOpener>(); }

}  // namespace docview
