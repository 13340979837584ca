#include "windows/placeviews/place_downloads.h"

#include "foundation/ui_services.h"

namespace vs {

namespace {

class ByteLimit : public HttpProgressReceiver {
public:
    explicit ByteLimit(qint64 limit, const Progress* progress = nullptr) : limit_(limit), progress_(progress) {}
    void downloadSize(qint64 bytes) override { announced_ = bytes; }
    bool advance(const QByteArray& chunk) override {
        received_ += chunk.size();
        if (progress_ && progress_->cancelled()) return false;
        return received_ <= limit_ && announced_ <= limit_;
    }

private:
    qint64 limit_;
    const Progress* progress_;
    qint64 received_ = 0;
    qint64 announced_ = 0;
};

}  // namespace

HttpReply fetchWithLimit(const QString& url, qint64 limit, int timeoutMs, const Progress* progress) {
    ByteLimit receiver(limit, progress);
    HttpRequest request(url);
    request.receiver = &receiver;
    request.timeoutMs = timeoutMs;
    return HttpClient().send(request);
}

HttpReply downloadWithLimit(const QString& url, const QString& file, qint64 limit) {
    ByteLimit receiver(limit);
    HttpRequest request(url);
    request.receiver = &receiver;
    return HttpClient().sendToFile(request, file);
}

}  // namespace vs
