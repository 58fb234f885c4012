// Vellumo: photo-realistic pictures of packaged products from flat artwork.
#include "app/VellumoApp.h"

int main(int argc, char** argv) {
    vellumo::VellumoApp app(argc, argv);
    return app.InitInstance();
}
