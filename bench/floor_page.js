// The one module script of bench/floor_page_module.html: it does nothing, so the page
// shows what loading and running any module script costs.
export {};
