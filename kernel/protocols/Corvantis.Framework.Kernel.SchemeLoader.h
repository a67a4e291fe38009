// Corvantis.Framework.Kernel.SchemeLoader

// Данный файл был сгенерирован автоматически! Его ручное изменение запрещено правилами
// процесса разработки. При необходимости изменения следует исправить протокол в формате TreeText, 
// расположенный в файле protocol.ytx, и затем повторить этап генерации заголовочного файла по декларативному описанию.

#pragma once
#include "kernel/protocolwrapper.h"

using namespace Corvantis::Framework::Kernel;
namespace Corvantis
{
  namespace Framework
  {
    namespace Kernel
    {
      namespace SchemeLoader
      {
        namespace Protocol
        {

          BEGIN_PROTOCOL(46, 1)
            
            #pragma region Enumerations
            enum class LinkKind
            {
              Directed = 0,
              Undirected = 1
            };
            
            enum class SchemeLoaderErrors
            {
              CommandNotSupportedAtThisState = 8,
              ConfigurationNotLoaded = 14,
              FailedToConnectInstances = 3,
              FailedToCreateInstance = 1,
              InstancesRequired = 7,
              InvalidGeneration = 10,
              InvalidLink = 4,
              InvalidLinkKind = 11,
              InvalidModuleDescription = 9,
              InvalidPropertyValue = 13,
              InvalidRequest = 2,
              InvalidRole = 12,
              InvalidScheme = 5,
              ModuleNotReady = 6
            };
            
            /// <summary>
            /// Валидатор корректности значения для перечислимого типа LinkKind
            /// </summary>
            inline bool IsValidLinkKindValue(const int value)
            {
              return ((value >= 0)&&(value < 2));
            }
            
            /// <summary>
            /// Следует использовать для преобразования числовых значений к перечислимому типу LinkKind
            /// </summary>
            inline LinkKind ConvertToLinkKind(const int value)
            {
              switch (value)
              {
                case 0:
                  return LinkKind::Directed;
                case 1:
                  return LinkKind::Undirected;
                default: throw KernelException("Невозможно преобразовать числовое значение %d к типу LinkKind", value);
                }
            }
            
            /// <summary>
            /// Валидатор корректности значения для перечислимого типа SchemeLoaderErrors
            /// </summary>
            inline bool IsValidSchemeLoaderErrorsValue(const int value)
            {
              return ((value >= 1)&&(value < 15));
            }
            
            /// <summary>
            /// Следует использовать для преобразования числовых значений к перечислимому типу SchemeLoaderErrors
            /// </summary>
            inline SchemeLoaderErrors ConvertToSchemeLoaderErrors(const int value)
            {
              switch (value)
              {
                case 8:
                  return SchemeLoaderErrors::CommandNotSupportedAtThisState;
                case 14:
                  return SchemeLoaderErrors::ConfigurationNotLoaded;
                case 3:
                  return SchemeLoaderErrors::FailedToConnectInstances;
                case 1:
                  return SchemeLoaderErrors::FailedToCreateInstance;
                case 7:
                  return SchemeLoaderErrors::InstancesRequired;
                case 10:
                  return SchemeLoaderErrors::InvalidGeneration;
                case 4:
                  return SchemeLoaderErrors::InvalidLink;
                case 11:
                  return SchemeLoaderErrors::InvalidLinkKind;
                case 9:
                  return SchemeLoaderErrors::InvalidModuleDescription;
                case 13:
                  return SchemeLoaderErrors::InvalidPropertyValue;
                case 2:
                  return SchemeLoaderErrors::InvalidRequest;
                case 12:
                  return SchemeLoaderErrors::InvalidRole;
                case 5:
                  return SchemeLoaderErrors::InvalidScheme;
                case 6:
                  return SchemeLoaderErrors::ModuleNotReady;
                default: throw KernelException("Невозможно преобразовать числовое значение %d к типу SchemeLoaderErrors", value);
                }
            }
            
            #pragma endregion
            
            //Структуры
            #pragma region Messages and wrappers
            
            //Сообщения
            BEGIN_MESSAGE(AllModulesValidated,17,0)
              /// <summary>
              /// Инициализация сообщений
              /// </summary>
              void InitializeMessage()
              {
              }
            END_MESSAGE(); // AllModulesValidated

            BEGIN_MESSAGE(AllPropertiesLoaded,2,0)
              /// <summary>
              /// Инициализация сообщений
              /// </summary>
              void InitializeMessage()
              {
              }
            END_MESSAGE(); // AllPropertiesLoaded

            BEGIN_MESSAGE(ConnectInstance,3,4)
              /// <summary>
              /// Инициализация сообщений
              /// </summary>
              void InitializeMessage()
              {
              }
              // Документации нет
              ENUM(0, LinkKind, ConnectionKind);
              // Документации нет
              ARGUMENT(1, string, PeerAddress);
              // Документации нет
              ARGUMENT(2, string, PeerType);
              // Документации нет
              ARGUMENT(3, string, Role);
            END_MESSAGE(); // ConnectInstance

            BEGIN_MESSAGE(ConnectInstanceAnswer,4,1)
              /// <summary>
              /// Инициализация сообщений
              /// </summary>
              void InitializeMessage()
              {
              }
              // Документации нет
              ARGUMENT(0, bool, IsConnected);
            END_MESSAGE(); // ConnectInstanceAnswer

            BEGIN_MESSAGE(CreateAndActivate,23,4)
              /// <summary>
              /// Инициализация сообщений
              /// </summary>
              void InitializeMessage()
              {
              }
              // Документации нет
              ARGUMENT(0, string, Address);
              // Документации нет
              ARGUMENT(1, int, Generation);
              // Документации нет
              ARGUMENT(2, VariantVector, Properties);
              // Документации нет
              ARGUMENT(3, string, Type);
            END_MESSAGE(); // CreateAndActivate

            BEGIN_MESSAGE(CreateAndActivateAnswer,24,1)
              /// <summary>
              /// Инициализация сообщений
              /// </summary>
              void InitializeMessage()
              {
              }
              // Документации нет
              ARGUMENT(0, string, Address);
            END_MESSAGE(); // CreateAndActivateAnswer

            BEGIN_MESSAGE(CreateScheme,5,2)
              /// <summary>
              /// Инициализация сообщений
              /// </summary>
              void InitializeMessage()
              {
              }
              // Документации нет
              ARGUMENT(0, string, SchemeId);
              // Документации нет
              ARGUMENT(1, string, SchemeName);
            END_MESSAGE(); // CreateScheme

            BEGIN_MESSAGE(CreateSchemeAnswer,15,0)
              /// <summary>
              /// Инициализация сообщений
              /// </summary>
              void InitializeMessage()
              {
              }
            END_MESSAGE(); // CreateSchemeAnswer

            BEGIN_MESSAGE(DirectMessage,7,2)
              /// <summary>
              /// Инициализация сообщений
              /// </summary>
              void InitializeMessage()
              {
              }
              // Документации нет
              ARGUMENT(0, message, Message);
              // Документации нет
              ARGUMENT(1, string, ModuleId);
            END_MESSAGE(); // DirectMessage

            BEGIN_MESSAGE(Fail,8,2)
              /// <summary>
              /// Инициализация сообщений
              /// </summary>
              void InitializeMessage()
              {
              }
              // Документации нет
              ENUM(0, SchemeLoaderErrors, Error);
              // Документации нет
              ARGUMENT(1, string, Message);
            END_MESSAGE(); // Fail

            BEGIN_MESSAGE(GetSchemeItemAddress,13,1)
              /// <summary>
              /// Инициализация сообщений
              /// </summary>
              void InitializeMessage()
              {
              }
              // Документации нет
              ARGUMENT(0, string, Item);
            END_MESSAGE(); // GetSchemeItemAddress

            BEGIN_MESSAGE(GetSchemeItemAddressAnswer,14,2)
              /// <summary>
              /// Инициализация сообщений
              /// </summary>
              void InitializeMessage()
              {
              }
              // Документации нет
              ARGUMENT(0, string, Address);
              // Документации нет
              ARGUMENT(1, bool, Exists);
            END_MESSAGE(); // GetSchemeItemAddressAnswer

            BEGIN_MESSAGE(LoadProperties,9,0)
              /// <summary>
              /// Инициализация сообщений
              /// </summary>
              void InitializeMessage()
              {
              }
            END_MESSAGE(); // LoadProperties

            BEGIN_MESSAGE(LoadSchemeFromFile,6,1)
              /// <summary>
              /// Инициализация сообщений
              /// </summary>
              void InitializeMessage()
              {
              }
              // Документации нет
              ARGUMENT(0, string, FileName);
            END_MESSAGE(); // LoadSchemeFromFile

            BEGIN_MESSAGE(ProcessAutocreating,22,0)
              /// <summary>
              /// Инициализация сообщений
              /// </summary>
              void InitializeMessage()
              {
              }
            END_MESSAGE(); // ProcessAutocreating

            BEGIN_MESSAGE(SetCollectionItemProperty,12,5)
              /// <summary>
              /// Инициализация сообщений
              /// </summary>
              void InitializeMessage()
              {
              }
              // Документации нет
              ARGUMENT(0, string, Index);
              // Документации нет
              ARGUMENT(1, string, Name);
              // Документации нет
              ARGUMENT(2, int, OrderNumber);
              // Документации нет
              ARGUMENT(3, string, PropertyName);
              // Документации нет
              ARGUMENT(4, variant, PropertyValue);
              template <class Y>
              Y CastPropertyValue() const
              {
                SmartPointer<IVariant> val;
                val <<= GetPropertyValue();
                if (!val.p)
                  throw BadCastException();
                return Variant::ConvertTo<Y>(val.p);
              }
              template <class Y>
              Y GetPropertyValue(const Y & defval) const
              {
                SmartPointer<IVariant> val;
                val <<= GetPropertyValue();
                if (!val.p)
                  return defval;
                return Variant::ConvertTo<Y>(val.p);
              }
            END_MESSAGE(); // SetCollectionItemProperty

            BEGIN_MESSAGE(SetCollectionItemsCount,11,2)
              /// <summary>
              /// Инициализация сообщений
              /// </summary>
              void InitializeMessage()
              {
              }
              // Документации нет
              ARGUMENT(0, int, Count);
              // Документации нет
              ARGUMENT(1, string, Name);
            END_MESSAGE(); // SetCollectionItemsCount

            BEGIN_MESSAGE(SetConfigFile,18,1)
              /// <summary>
              /// Инициализация сообщений
              /// </summary>
              void InitializeMessage()
              {
              }
              // Документации нет
              ARGUMENT(0, string, FileName);
            END_MESSAGE(); // SetConfigFile

            BEGIN_MESSAGE(SetConfigFileAnswer,19,0)
              /// <summary>
              /// Инициализация сообщений
              /// </summary>
              void InitializeMessage()
              {
              }
            END_MESSAGE(); // SetConfigFileAnswer

            BEGIN_MESSAGE(SetProperty,1,2)
              /// <summary>
              /// Инициализация сообщений
              /// </summary>
              void InitializeMessage()
              {
              }
              // Документации нет
              ARGUMENT(0, string, PropertyName);
              // Документации нет
              ARGUMENT(1, variant, PropertyValue);
              template <class Y>
              Y CastPropertyValue() const
              {
                SmartPointer<IVariant> val;
                val <<= GetPropertyValue();
                if (!val.p)
                  throw BadCastException();
                return Variant::ConvertTo<Y>(val.p);
              }
              template <class Y>
              Y GetPropertyValue(const Y & defval) const
              {
                SmartPointer<IVariant> val;
                val <<= GetPropertyValue();
                if (!val.p)
                  return defval;
                return Variant::ConvertTo<Y>(val.p);
              }
            END_MESSAGE(); // SetProperty

            BEGIN_MESSAGE(StartScheme,10,0)
              /// <summary>
              /// Инициализация сообщений
              /// </summary>
              void InitializeMessage()
              {
              }
            END_MESSAGE(); // StartScheme

            BEGIN_MESSAGE(StartSchemeAnswer,16,0)
              /// <summary>
              /// Инициализация сообщений
              /// </summary>
              void InitializeMessage()
              {
              }
            END_MESSAGE(); // StartSchemeAnswer

            BEGIN_MESSAGE(WaitUnit,20,1)
              /// <summary>
              /// Инициализация сообщений
              /// </summary>
              void InitializeMessage()
              {
              }
              // Документации нет
              ARGUMENT(0, string, Address);
            END_MESSAGE(); // WaitUnit

            BEGIN_MESSAGE(WaitUnitAnswer,21,0)
              /// <summary>
              /// Инициализация сообщений
              /// </summary>
              void InitializeMessage()
              {
              }
            END_MESSAGE(); // WaitUnitAnswer

            
            BEGIN_WRAPPER()
              void AllModulesValidated() const
              {
                m_RequestDispatcher->SendEvent(m_sModuleId.c_str(), G1::Codes::AllModulesValidated);
              }
              
              void AllPropertiesLoaded() const
              {
                m_RequestDispatcher->SendEvent(m_sModuleId.c_str(), G1::Codes::AllPropertiesLoaded);
              }
              
              /// <param name="connectionKind"></param>
              /// <param name="peerAddress"></param>
              /// <param name="peerType"></param>
              /// <param name="role"></param>
              void ConnectInstance(LinkKind connectionKind, const string & peerAddress, const string & peerType, const string & role) const
              {
                G1::ConnectInstance cmd;
                cmd.SetConnectionKind(connectionKind);
                cmd.SetPeerAddress(peerAddress);
                cmd.SetPeerType(peerType);
                cmd.SetRole(role);
                m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
              }
              
              /// <param name="address"></param>
              /// <param name="generation"></param>
              /// <param name="properties"></param>
              /// <param name="type"></param>
              void CreateAndActivate(const string & address, int generation, const VariantVector & properties, const string & type) const
              {
                G1::CreateAndActivate cmd;
                cmd.SetAddress(address);
                cmd.SetGeneration(generation);
                cmd.SetProperties(properties);
                cmd.SetType(type);
                m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
              }
              
              /// <param name="schemeId"></param>
              /// <param name="schemeName"></param>
              void CreateScheme(const string & schemeId, const string & schemeName) const
              {
                G1::CreateScheme cmd;
                cmd.SetSchemeId(schemeId);
                cmd.SetSchemeName(schemeName);
                m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
              }
              
              /// <param name="message"></param>
              /// <param name="moduleId"></param>
              void DirectMessage(message message, const string & moduleId) const
              {
                G1::DirectMessage cmd;
                cmd.SetMessage(message);
                cmd.SetModuleId(moduleId);
                m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
              }
              
              /// <param name="error"></param>
              /// <param name="message"></param>
              void Fail(SchemeLoaderErrors error, const string & message) const
              {
                G1::Fail cmd;
                cmd.SetError(error);
                cmd.SetMessage(message);
                m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
              }
              
              /// <param name="item"></param>
              void GetSchemeItemAddress(const string & item) const
              {
                G1::GetSchemeItemAddress cmd;
                cmd.SetItem(item);
                m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
              }
              
              void LoadProperties() const
              {
                m_RequestDispatcher->SendEvent(m_sModuleId.c_str(), G1::Codes::LoadProperties);
              }
              
              /// <param name="fileName"></param>
              void LoadSchemeFromFile(const string & fileName) const
              {
                G1::LoadSchemeFromFile cmd;
                cmd.SetFileName(fileName);
                m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
              }
              
              void ProcessAutocreating() const
              {
                m_RequestDispatcher->SendEvent(m_sModuleId.c_str(), G1::Codes::ProcessAutocreating);
              }
              
              /// <param name="index"></param>
              /// <param name="name"></param>
              /// <param name="orderNumber"></param>
              /// <param name="propertyName"></param>
              /// <param name="propertyValue"></param>
              void SetCollectionItemProperty(const string & index, const string & name, int orderNumber, const string & propertyName, variant propertyValue) const
              {
                G1::SetCollectionItemProperty cmd;
                cmd.SetIndex(index);
                cmd.SetName(name);
                cmd.SetOrderNumber(orderNumber);
                cmd.SetPropertyName(propertyName);
                cmd.SetPropertyValue(propertyValue);
                m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
              }
              
              /// <param name="count"></param>
              /// <param name="name"></param>
              void SetCollectionItemsCount(int count, const string & name) const
              {
                G1::SetCollectionItemsCount cmd;
                cmd.SetCount(count);
                cmd.SetName(name);
                m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
              }
              
              /// <param name="fileName"></param>
              void SetConfigFile(const string & fileName) const
              {
                G1::SetConfigFile cmd;
                cmd.SetFileName(fileName);
                m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
              }
              
              /// <param name="propertyName"></param>
              /// <param name="propertyValue"></param>
              void SetProperty(const string & propertyName, variant propertyValue) const
              {
                G1::SetProperty cmd;
                cmd.SetPropertyName(propertyName);
                cmd.SetPropertyValue(propertyValue);
                m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
              }
              
              void StartScheme() const
              {
                m_RequestDispatcher->SendEvent(m_sModuleId.c_str(), G1::Codes::StartScheme);
              }
              
              /// <param name="address"></param>
              void WaitUnit(const string & address) const
              {
                G1::WaitUnit cmd;
                cmd.SetAddress(address);
                m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
              }
              
            END_WRAPPER();
            
            BEGIN_IMPLEMENTATION()
              /// <summary> 
              /// Отправка события AllModulesValidated по адресу
              /// </summary>
              void SendAllModulesValidated(address target)
              {
                m_RequestDispatcher->SendEvent(target, G1::Codes::AllModulesValidated);
              }
              /// <summary> 
              /// Отправка события AllModulesValidated самому себе
              /// </summary>
              void RaiseAllModulesValidated()
              {
                m_RequestDispatcher->SendEvent(m_sModuleId.c_str(), G1::Codes::AllModulesValidated);
              }
              
              /// <summary> 
              /// Отправка события AllPropertiesLoaded по адресу
              /// </summary>
              void SendAllPropertiesLoaded(address target)
              {
                m_RequestDispatcher->SendEvent(target, G1::Codes::AllPropertiesLoaded);
              }
              /// <summary> 
              /// Отправка события AllPropertiesLoaded самому себе
              /// </summary>
              void RaiseAllPropertiesLoaded()
              {
                m_RequestDispatcher->SendEvent(m_sModuleId.c_str(), G1::Codes::AllPropertiesLoaded);
              }
              
              /// <summary> 
              /// Отправка события ConnectInstance по адресу
              /// </summary>
              /// <param name="connectionKind"></param>
              /// <param name="peerAddress"></param>
              /// <param name="peerType"></param>
              /// <param name="role"></param>
              void SendConnectInstance(address target, LinkKind connectionKind, const string & peerAddress, const string & peerType, const string & role)
              {
                G1::ConnectInstance cmd;
                cmd.SetConnectionKind(connectionKind);
                cmd.SetPeerAddress(peerAddress);
                cmd.SetPeerType(peerType);
                cmd.SetRole(role);
                m_RequestDispatcher->SendMessage(target, cmd);
              }
              /// <summary> 
              /// Отправка события ConnectInstance самому себе
              /// </summary>
              /// <param name="connectionKind"></param>
              /// <param name="peerAddress"></param>
              /// <param name="peerType"></param>
              /// <param name="role"></param>
              void RaiseConnectInstance(LinkKind connectionKind, const string & peerAddress, const string & peerType, const string & role)
              {
                G1::ConnectInstance cmd;
                cmd.SetConnectionKind(connectionKind);
                cmd.SetPeerAddress(peerAddress);
                cmd.SetPeerType(peerType);
                cmd.SetRole(role);
                m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
              }
              
              /// <summary> 
              /// Отправка события ConnectInstanceAnswer по адресу
              /// </summary>
              /// <param name="isConnected"></param>
              void SendConnectInstanceAnswer(address target, bool isConnected)
              {
                G1::ConnectInstanceAnswer cmd;
                cmd.SetIsConnected(isConnected);
                m_RequestDispatcher->SendMessage(target, cmd);
              }
              /// <summary> 
              /// Отправка события ConnectInstanceAnswer самому себе
              /// </summary>
              /// <param name="isConnected"></param>
              void RaiseConnectInstanceAnswer(bool isConnected)
              {
                G1::ConnectInstanceAnswer cmd;
                cmd.SetIsConnected(isConnected);
                m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
              }
              
              /// <summary> 
              /// Отправка события CreateAndActivate по адресу
              /// </summary>
              /// <param name="address"></param>
              /// <param name="generation"></param>
              /// <param name="properties"></param>
              /// <param name="type"></param>
              void SendCreateAndActivate(address target, const string & address, int generation, const VariantVector & properties, const string & type)
              {
                G1::CreateAndActivate cmd;
                cmd.SetAddress(address);
                cmd.SetGeneration(generation);
                cmd.SetProperties(properties);
                cmd.SetType(type);
                m_RequestDispatcher->SendMessage(target, cmd);
              }
              /// <summary> 
              /// Отправка события CreateAndActivate самому себе
              /// </summary>
              /// <param name="address"></param>
              /// <param name="generation"></param>
              /// <param name="properties"></param>
              /// <param name="type"></param>
              void RaiseCreateAndActivate(const string & address, int generation, const VariantVector & properties, const string & type)
              {
                G1::CreateAndActivate cmd;
                cmd.SetAddress(address);
                cmd.SetGeneration(generation);
                cmd.SetProperties(properties);
                cmd.SetType(type);
                m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
              }
              
              /// <summary> 
              /// Отправка события CreateAndActivateAnswer по адресу
              /// </summary>
              /// <param name="address"></param>
              void SendCreateAndActivateAnswer(address target, const string & address)
              {
                G1::CreateAndActivateAnswer cmd;
                cmd.SetAddress(address);
                m_RequestDispatcher->SendMessage(target, cmd);
              }
              /// <summary> 
              /// Отправка события CreateAndActivateAnswer самому себе
              /// </summary>
              /// <param name="address"></param>
              void RaiseCreateAndActivateAnswer(const string & address)
              {
                G1::CreateAndActivateAnswer cmd;
                cmd.SetAddress(address);
                m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
              }
              
              /// <summary> 
              /// Отправка события CreateScheme по адресу
              /// </summary>
              /// <param name="schemeId"></param>
              /// <param name="schemeName"></param>
              void SendCreateScheme(address target, const string & schemeId, const string & schemeName)
              {
                G1::CreateScheme cmd;
                cmd.SetSchemeId(schemeId);
                cmd.SetSchemeName(schemeName);
                m_RequestDispatcher->SendMessage(target, cmd);
              }
              /// <summary> 
              /// Отправка события CreateScheme самому себе
              /// </summary>
              /// <param name="schemeId"></param>
              /// <param name="schemeName"></param>
              void RaiseCreateScheme(const string & schemeId, const string & schemeName)
              {
                G1::CreateScheme cmd;
                cmd.SetSchemeId(schemeId);
                cmd.SetSchemeName(schemeName);
                m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
              }
              
              /// <summary> 
              /// Отправка события CreateSchemeAnswer по адресу
              /// </summary>
              void SendCreateSchemeAnswer(address target)
              {
                m_RequestDispatcher->SendEvent(target, G1::Codes::CreateSchemeAnswer);
              }
              /// <summary> 
              /// Отправка события CreateSchemeAnswer самому себе
              /// </summary>
              void RaiseCreateSchemeAnswer()
              {
                m_RequestDispatcher->SendEvent(m_sModuleId.c_str(), G1::Codes::CreateSchemeAnswer);
              }
              
              /// <summary> 
              /// Отправка события DirectMessage по адресу
              /// </summary>
              /// <param name="message"></param>
              /// <param name="moduleId"></param>
              void SendDirectMessage(address target, message message, const string & moduleId)
              {
                G1::DirectMessage cmd;
                cmd.SetMessage(message);
                cmd.SetModuleId(moduleId);
                m_RequestDispatcher->SendMessage(target, cmd);
              }
              /// <summary> 
              /// Отправка события DirectMessage самому себе
              /// </summary>
              /// <param name="message"></param>
              /// <param name="moduleId"></param>
              void RaiseDirectMessage(message message, const string & moduleId)
              {
                G1::DirectMessage cmd;
                cmd.SetMessage(message);
                cmd.SetModuleId(moduleId);
                m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
              }
              
              /// <summary> 
              /// Отправка события Fail по адресу
              /// </summary>
              /// <param name="error"></param>
              /// <param name="message"></param>
              void SendFail(address target, SchemeLoaderErrors error, const string & message)
              {
                G1::Fail cmd;
                cmd.SetError(error);
                cmd.SetMessage(message);
                m_RequestDispatcher->SendMessage(target, cmd);
              }
              /// <summary> 
              /// Отправка события Fail самому себе
              /// </summary>
              /// <param name="error"></param>
              /// <param name="message"></param>
              void RaiseFail(SchemeLoaderErrors error, const string & message)
              {
                G1::Fail cmd;
                cmd.SetError(error);
                cmd.SetMessage(message);
                m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
              }
              
              /// <summary> 
              /// Отправка события GetSchemeItemAddress по адресу
              /// </summary>
              /// <param name="item"></param>
              void SendGetSchemeItemAddress(address target, const string & item)
              {
                G1::GetSchemeItemAddress cmd;
                cmd.SetItem(item);
                m_RequestDispatcher->SendMessage(target, cmd);
              }
              /// <summary> 
              /// Отправка события GetSchemeItemAddress самому себе
              /// </summary>
              /// <param name="item"></param>
              void RaiseGetSchemeItemAddress(const string & item)
              {
                G1::GetSchemeItemAddress cmd;
                cmd.SetItem(item);
                m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
              }
              
              /// <summary> 
              /// Отправка события GetSchemeItemAddressAnswer по адресу
              /// </summary>
              /// <param name="address"></param>
              /// <param name="exists"></param>
              void SendGetSchemeItemAddressAnswer(address target, const string & address, bool exists)
              {
                G1::GetSchemeItemAddressAnswer cmd;
                cmd.SetAddress(address);
                cmd.SetExists(exists);
                m_RequestDispatcher->SendMessage(target, cmd);
              }
              /// <summary> 
              /// Отправка события GetSchemeItemAddressAnswer самому себе
              /// </summary>
              /// <param name="address"></param>
              /// <param name="exists"></param>
              void RaiseGetSchemeItemAddressAnswer(const string & address, bool exists)
              {
                G1::GetSchemeItemAddressAnswer cmd;
                cmd.SetAddress(address);
                cmd.SetExists(exists);
                m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
              }
              
              /// <summary> 
              /// Отправка события LoadProperties по адресу
              /// </summary>
              void SendLoadProperties(address target)
              {
                m_RequestDispatcher->SendEvent(target, G1::Codes::LoadProperties);
              }
              /// <summary> 
              /// Отправка события LoadProperties самому себе
              /// </summary>
              void RaiseLoadProperties()
              {
                m_RequestDispatcher->SendEvent(m_sModuleId.c_str(), G1::Codes::LoadProperties);
              }
              
              /// <summary> 
              /// Отправка события LoadSchemeFromFile по адресу
              /// </summary>
              /// <param name="fileName"></param>
              void SendLoadSchemeFromFile(address target, const string & fileName)
              {
                G1::LoadSchemeFromFile cmd;
                cmd.SetFileName(fileName);
                m_RequestDispatcher->SendMessage(target, cmd);
              }
              /// <summary> 
              /// Отправка события LoadSchemeFromFile самому себе
              /// </summary>
              /// <param name="fileName"></param>
              void RaiseLoadSchemeFromFile(const string & fileName)
              {
                G1::LoadSchemeFromFile cmd;
                cmd.SetFileName(fileName);
                m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
              }
              
              /// <summary> 
              /// Отправка события ProcessAutocreating по адресу
              /// </summary>
              void SendProcessAutocreating(address target)
              {
                m_RequestDispatcher->SendEvent(target, G1::Codes::ProcessAutocreating);
              }
              /// <summary> 
              /// Отправка события ProcessAutocreating самому себе
              /// </summary>
              void RaiseProcessAutocreating()
              {
                m_RequestDispatcher->SendEvent(m_sModuleId.c_str(), G1::Codes::ProcessAutocreating);
              }
              
              /// <summary> 
              /// Отправка события SetCollectionItemProperty по адресу
              /// </summary>
              /// <param name="index"></param>
              /// <param name="name"></param>
              /// <param name="orderNumber"></param>
              /// <param name="propertyName"></param>
              /// <param name="propertyValue"></param>
              void SendSetCollectionItemProperty(address target, const string & index, const string & name, int orderNumber, const string & propertyName, variant propertyValue)
              {
                G1::SetCollectionItemProperty cmd;
                cmd.SetIndex(index);
                cmd.SetName(name);
                cmd.SetOrderNumber(orderNumber);
                cmd.SetPropertyName(propertyName);
                cmd.SetPropertyValue(propertyValue);
                m_RequestDispatcher->SendMessage(target, cmd);
              }
              /// <summary> 
              /// Отправка события SetCollectionItemProperty самому себе
              /// </summary>
              /// <param name="index"></param>
              /// <param name="name"></param>
              /// <param name="orderNumber"></param>
              /// <param name="propertyName"></param>
              /// <param name="propertyValue"></param>
              void RaiseSetCollectionItemProperty(const string & index, const string & name, int orderNumber, const string & propertyName, variant propertyValue)
              {
                G1::SetCollectionItemProperty cmd;
                cmd.SetIndex(index);
                cmd.SetName(name);
                cmd.SetOrderNumber(orderNumber);
                cmd.SetPropertyName(propertyName);
                cmd.SetPropertyValue(propertyValue);
                m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
              }
              
              /// <summary> 
              /// Отправка события SetCollectionItemsCount по адресу
              /// </summary>
              /// <param name="count"></param>
              /// <param name="name"></param>
              void SendSetCollectionItemsCount(address target, int count, const string & name)
              {
                G1::SetCollectionItemsCount cmd;
                cmd.SetCount(count);
                cmd.SetName(name);
                m_RequestDispatcher->SendMessage(target, cmd);
              }
              /// <summary> 
              /// Отправка события SetCollectionItemsCount самому себе
              /// </summary>
              /// <param name="count"></param>
              /// <param name="name"></param>
              void RaiseSetCollectionItemsCount(int count, const string & name)
              {
                G1::SetCollectionItemsCount cmd;
                cmd.SetCount(count);
                cmd.SetName(name);
                m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
              }
              
              /// <summary> 
              /// Отправка события SetConfigFile по адресу
              /// </summary>
              /// <param name="fileName"></param>
              void SendSetConfigFile(address target, const string & fileName)
              {
                G1::SetConfigFile cmd;
                cmd.SetFileName(fileName);
                m_RequestDispatcher->SendMessage(target, cmd);
              }
              /// <summary> 
              /// Отправка события SetConfigFile самому себе
              /// </summary>
              /// <param name="fileName"></param>
              void RaiseSetConfigFile(const string & fileName)
              {
                G1::SetConfigFile cmd;
                cmd.SetFileName(fileName);
                m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
              }
              
              /// <summary> 
              /// Отправка события SetConfigFileAnswer по адресу
              /// </summary>
              void SendSetConfigFileAnswer(address target)
              {
                m_RequestDispatcher->SendEvent(target, G1::Codes::SetConfigFileAnswer);
              }
              /// <summary> 
              /// Отправка события SetConfigFileAnswer самому себе
              /// </summary>
              void RaiseSetConfigFileAnswer()
              {
                m_RequestDispatcher->SendEvent(m_sModuleId.c_str(), G1::Codes::SetConfigFileAnswer);
              }
              
              /// <summary> 
              /// Отправка события SetProperty по адресу
              /// </summary>
              /// <param name="propertyName"></param>
              /// <param name="propertyValue"></param>
              void SendSetProperty(address target, const string & propertyName, variant propertyValue)
              {
                G1::SetProperty cmd;
                cmd.SetPropertyName(propertyName);
                cmd.SetPropertyValue(propertyValue);
                m_RequestDispatcher->SendMessage(target, cmd);
              }
              /// <summary> 
              /// Отправка события SetProperty самому себе
              /// </summary>
              /// <param name="propertyName"></param>
              /// <param name="propertyValue"></param>
              void RaiseSetProperty(const string & propertyName, variant propertyValue)
              {
                G1::SetProperty cmd;
                cmd.SetPropertyName(propertyName);
                cmd.SetPropertyValue(propertyValue);
                m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
              }
              
              /// <summary> 
              /// Отправка события StartScheme по адресу
              /// </summary>
              void SendStartScheme(address target)
              {
                m_RequestDispatcher->SendEvent(target, G1::Codes::StartScheme);
              }
              /// <summary> 
              /// Отправка события StartScheme самому себе
              /// </summary>
              void RaiseStartScheme()
              {
                m_RequestDispatcher->SendEvent(m_sModuleId.c_str(), G1::Codes::StartScheme);
              }
              
              /// <summary> 
              /// Отправка события StartSchemeAnswer по адресу
              /// </summary>
              void SendStartSchemeAnswer(address target)
              {
                m_RequestDispatcher->SendEvent(target, G1::Codes::StartSchemeAnswer);
              }
              /// <summary> 
              /// Отправка события StartSchemeAnswer самому себе
              /// </summary>
              void RaiseStartSchemeAnswer()
              {
                m_RequestDispatcher->SendEvent(m_sModuleId.c_str(), G1::Codes::StartSchemeAnswer);
              }
              
              /// <summary> 
              /// Отправка события WaitUnit по адресу
              /// </summary>
              /// <param name="address"></param>
              void SendWaitUnit(address target, const string & address)
              {
                G1::WaitUnit cmd;
                cmd.SetAddress(address);
                m_RequestDispatcher->SendMessage(target, cmd);
              }
              /// <summary> 
              /// Отправка события WaitUnit самому себе
              /// </summary>
              /// <param name="address"></param>
              void RaiseWaitUnit(const string & address)
              {
                G1::WaitUnit cmd;
                cmd.SetAddress(address);
                m_RequestDispatcher->SendMessage(m_sModuleId.c_str(), cmd);
              }
              
              /// <summary> 
              /// Отправка события WaitUnitAnswer по адресу
              /// </summary>
              void SendWaitUnitAnswer(address target)
              {
                m_RequestDispatcher->SendEvent(target, G1::Codes::WaitUnitAnswer);
              }
              /// <summary> 
              /// Отправка события WaitUnitAnswer самому себе
              /// </summary>
              void RaiseWaitUnitAnswer()
              {
                m_RequestDispatcher->SendEvent(m_sModuleId.c_str(), G1::Codes::WaitUnitAnswer);
              }
              
            END_IMPLEMENTATION();
            
            #pragma endregion
          END_PROTOCOL()
          
          } // пространство имен Protocol
        } // пространство имен SchemeLoader
      } // пространство имен Kernel
    } // пространство имен Framework
  } // пространство имен Corvantis
#pragma region Macro
#ifdef USE_KERNEL_SCHEMELOADER_HELPERS
#define FAIL_IF(cond, code) if (cond) {\
                             m_Protocol.RaiseFail(Protocol::G1::SchemeLoaderErrors::code);\
                             return;\
                           }
#endif
#pragma endregion
