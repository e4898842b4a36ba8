// Pictures of test windows as PNG files in the build's artifacts folder, for people to look at.
#include "window_picture.h"

#include <wincodec.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace kdw::test {

namespace {

struct Releaser {
    void operator()(IUnknown* object) const { object->Release(); }
};
template <class T>
using Com = std::unique_ptr<T, Releaser>;

// COM for the calling thread while a picture is written; tests take pictures from any thread.
class ComScope {
public:
    ComScope() : result_(CoInitializeEx(nullptr, COINIT_MULTITHREADED)) {}
    ~ComScope() {
        if (SUCCEEDED(result_)) CoUninitialize();
    }
    // A thread already in another apartment can use COM as it is.
    bool Usable() const { return SUCCEEDED(result_) || result_ == RPC_E_CHANGED_MODE; }

private:
    HRESULT result_;
};

// The window as drawn, frame and children included: rows from the top, three bytes a pixel in
// blue-green-red order.
std::vector<std::uint8_t> CaptureBgr(HWND hwnd, int width, int height) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // rows from the top
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    ReleaseDC(nullptr, screen);
    if (!bitmap) {
        DeleteDC(dc);
        return {};
    }
    HGDIOBJ old = SelectObject(dc, bitmap);
    RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    // A window of another thread paints its children when that thread next takes its messages
    // (a message box's text, say): let it, or the picture shows them erased.
    if (GetWindowThreadProcessId(hwnd, nullptr) != GetCurrentThreadId()) {
        DWORD_PTR ignored = 0;
        SendMessageTimeoutA(hwnd, WM_NULL, 0, 0, SMTO_NORMAL, 2000, &ignored);
        Sleep(50);
    }
    HDC windowDc = GetWindowDC(hwnd);
    BitBlt(dc, 0, 0, width, height, windowDc, 0, 0, SRCCOPY);
    ReleaseDC(hwnd, windowDc);
    GdiFlush();
    const std::size_t pixels = static_cast<std::size_t>(width) * height;
    std::vector<std::uint8_t> bgr(pixels * 3);
    const auto* bgrx = static_cast<const std::uint8_t*>(bits);
    for (std::size_t i = 0; i < pixels; ++i)
        for (std::size_t c = 0; c < 3; ++c) bgr[i * 3 + c] = bgrx[i * 4 + c];
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    return bgr;
}

// Encodes the pixels with the system's own PNG encoder.
bool WritePng(const std::string& path, int width, int height, std::vector<std::uint8_t>& bgr) {
    ComScope com;
    if (!com.Usable()) return false;
    IWICImagingFactory* rawFactory = nullptr;
    if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                                reinterpret_cast<void**>(&rawFactory))))
        return false;
    Com<IWICImagingFactory> factory(rawFactory);

    IWICStream* rawStream = nullptr;
    if (FAILED(factory->CreateStream(&rawStream))) return false;
    Com<IWICStream> stream(rawStream);
    std::wstring widePath(path.size() + 1, L'\0');
    widePath.resize(static_cast<std::size_t>(
        MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, widePath.data(), static_cast<int>(widePath.size()))));
    if (widePath.empty() || FAILED(stream->InitializeFromFilename(widePath.c_str(), GENERIC_WRITE))) return false;

    IWICBitmapEncoder* rawEncoder = nullptr;
    if (FAILED(factory->CreateEncoder(GUID_ContainerFormatPng, nullptr, &rawEncoder))) return false;
    Com<IWICBitmapEncoder> encoder(rawEncoder);
    if (FAILED(encoder->Initialize(stream.get(), WICBitmapEncoderNoCache))) return false;

    IWICBitmapFrameEncode* rawFrame = nullptr;
    if (FAILED(encoder->CreateNewFrame(&rawFrame, nullptr))) return false;
    Com<IWICBitmapFrameEncode> frame(rawFrame);
    WICPixelFormatGUID format = GUID_WICPixelFormat24bppBGR;
    if (FAILED(frame->Initialize(nullptr)) || FAILED(frame->SetSize(width, height)) ||
        FAILED(frame->SetPixelFormat(&format)) || format != GUID_WICPixelFormat24bppBGR)
        return false;
    const UINT stride = static_cast<UINT>(width) * 3;
    return SUCCEEDED(frame->WritePixels(height, stride, stride * height, bgr.data())) &&
           SUCCEEDED(frame->Commit()) && SUCCEEDED(encoder->Commit());
}

}  // namespace

bool SaveWindowPicture(HWND hwnd, const std::string& path) {
    RECT rect{};
    GetWindowRect(hwnd, &rect);
    const int width = rect.right - rect.left, height = rect.bottom - rect.top;
    std::vector<std::uint8_t> bgr = CaptureBgr(hwnd, width, height);
    return !bgr.empty() && WritePng(path, width, height, bgr);
}

std::string ArtifactFolder() {
    char module[MAX_PATH] = {0};
    GetModuleFileNameA(nullptr, module, MAX_PATH);
    std::string folder(module);
    folder.resize(folder.find_last_of("\\/") + 1);  // the bin folder
    folder.resize(folder.find_last_of("\\/", folder.size() - 2) + 1);
    folder += "artifacts";
    CreateDirectoryA(folder.c_str(), nullptr);
    return folder;
}

}  // namespace kdw::test
