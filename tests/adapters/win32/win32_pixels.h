// The pixels of a window as the screen shows them, a pixel's colour, and a PNG
// file of them written with the Windows Imaging Component.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>
#include <wincodec.h>

#include <initializer_list>
#include <string>
#include <vector>

namespace win32_driver {

// The pixels of `window`'s client area as the screen shows them, once two looks a
// moment apart agree.
struct Pixels {
    int width = 0;
    int height = 0;
    std::vector<BYTE> bgra;  // top row first
};
// Redraws the window, copies its client rectangle from the screen into a memory bitmap, and reads
// that bitmap back as 32-bit pixels. It does this up to 20 times, 100 ms apart. It returns the
// first capture that equals the one before it; if no two ever agree, it returns the twentieth
// capture.
inline Pixels SettledPixels(HWND window) {
    // RDW_UPDATENOW paints before returning, so the first capture is not taken from an older
    // frame.
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    RECT client{};
    GetClientRect(window, &client);
    POINT origin{0, 0};
    // The copy reads from the screen's device context, so it needs the client origin in screen
    // coordinates; anything lying over the window is copied too.
    ClientToScreen(window, &origin);
    Pixels last;
    for (int look = 0; look < 20; ++look) {
        // GetClientRect's left and top are 0, so right and bottom are the width and height.
        Pixels pixels{client.right, client.bottom, {}};
        pixels.bgra.resize(static_cast<std::size_t>(pixels.width) * pixels.height * 4);
        const HDC screen = GetDC(nullptr);
        const HDC memory = CreateCompatibleDC(screen);
        const HBITMAP bitmap = CreateCompatibleBitmap(screen, pixels.width, pixels.height);
        const HGDIOBJ old = SelectObject(memory, bitmap);
        BitBlt(memory, 0, 0, pixels.width, pixels.height, screen, origin.x, origin.y, SRCCOPY);
        SelectObject(memory, old);
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = pixels.width;
        // A negative height asks for a top-down bitmap, so row 0 in `bgra` is the top row. At 32
        // bits per pixel, rows have no padding, so each row takes width*4 bytes: a 3x2 area fills
        // 24 bytes.
        info.bmiHeader.biHeight = -pixels.height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        GetDIBits(memory, bitmap, 0, static_cast<UINT>(pixels.height), pixels.bgra.data(), &info, DIB_RGB_COLORS);
        DeleteObject(bitmap);
        DeleteDC(memory);
        ReleaseDC(nullptr, screen);
        // The first look has nothing to compare with, so it only becomes `last`.
        if (look > 0 && pixels.bgra == last.bgra) return pixels;
        last = std::move(pixels);
        Sleep(100);
    }
    return last;
}

// Writes `pixels` as a PNG file at `path` with the Windows Imaging Component.
inline ::testing::AssertionResult WritePng(const Pixels& pixels, const std::wstring& path) {
    // Calls that succeed, including an already-initialized apartment, are balanced by
    // CoUninitialize at the end; a failing call is not.
    const HRESULT initialized = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    IWICImagingFactory* factory = nullptr;
    IWICStream* stream = nullptr;
    IWICBitmapEncoder* encoder = nullptr;
    IWICBitmapFrameEncode* frame = nullptr;
    // Names the byte order of `bgra`, with the fourth byte unused.
    WICPixelFormatGUID format = GUID_WICPixelFormat32bppBGR;
    HRESULT result = CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                                      reinterpret_cast<void**>(&factory));
    // Each step runs only while every earlier one succeeded, so `result` ends as the first failure
    // or the last success.
    if (SUCCEEDED(result)) result = factory->CreateStream(&stream);
    if (SUCCEEDED(result)) result = stream->InitializeFromFilename(path.c_str(), GENERIC_WRITE);
    if (SUCCEEDED(result)) result = factory->CreateEncoder(GUID_ContainerFormatPng, nullptr, &encoder);
    if (SUCCEEDED(result)) result = encoder->Initialize(stream, WICBitmapEncoderNoCache);
    if (SUCCEEDED(result)) result = encoder->CreateNewFrame(&frame, nullptr);
    if (SUCCEEDED(result)) result = frame->Initialize(nullptr);
    if (SUCCEEDED(result)) result = frame->SetSize(static_cast<UINT>(pixels.width), static_cast<UINT>(pixels.height));
    if (SUCCEEDED(result)) result = frame->SetPixelFormat(&format);
    if (SUCCEEDED(result)) {
        result = frame->WritePixels(static_cast<UINT>(pixels.height), static_cast<UINT>(pixels.width) * 4,
                                    static_cast<UINT>(pixels.bgra.size()), const_cast<BYTE*>(pixels.bgra.data()));
    }
    if (SUCCEEDED(result)) result = frame->Commit();
    if (SUCCEEDED(result)) result = encoder->Commit();
    // Interfaces never created are still null and are skipped.
    for (IUnknown* used : std::initializer_list<IUnknown*>{frame, encoder, stream, factory}) {
        if (used != nullptr) used->Release();
    }
    if (SUCCEEDED(initialized)) CoUninitialize();
    if (SUCCEEDED(result)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the PNG encoder failed: " << std::hex << result;
}

// The colour of the pixel (x, y) of `pixels` as 0xRRGGBB.
inline unsigned ColourAt(const Pixels& pixels, int x, int y) {
    // No 0xRRGGBB value reaches the 32-bit 0xFFFFFFFF, so a point outside the pixels never matches
    // a real colour.
    if (x < 0 || y < 0 || x >= pixels.width || y >= pixels.height) return 0xFFFFFFFFU;
    // For x=2, y=1 and width 3, at = (1*3+2)*4 = 20, and bytes 20, 21 and 22 are blue, green and
    // red.
    const std::size_t at = (static_cast<std::size_t>(y) * pixels.width + x) * 4;
    return (static_cast<unsigned>(pixels.bgra[at + 2]) << 16U) | (static_cast<unsigned>(pixels.bgra[at + 1]) << 8U) |
           pixels.bgra[at];
}

}  // namespace win32_driver
